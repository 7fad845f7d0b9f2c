// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/internal/RssFeedReader.h"

namespace qm::MediaDownloader {

namespace {

// Turns the XML events of a feed into a show title and a list of episodes. Start tags set the
// channel and item state and offer addresses from their attributes, text runs add to the title or
// identifier of the current element, and the end of an item appends an episode if an address was
// found. The events must arrive in document order, because the state of one carries over to the
// next.
bool namesAudioOrVideo(const QString& type)
{
    return type.contains(u"audio") || type.contains(u"video");
}

QString attribute(const QXmlStreamAttributes& attributes, QLatin1StringView name)
{
    for (const QXmlStreamAttribute& entry : attributes) {
        if (entry.qualifiedName() == name)
            return entry.value().toString();
    }
    return {};
}

// Tells an absent attribute from an empty one, which attribute() returns alike.
bool hasAttribute(const QXmlStreamAttributes& attributes, QLatin1StringView name)
{
    for (const QXmlStreamAttribute& entry : attributes) {
        if (entry.qualifiedName() == name)
            return true;
    }
    return false;
}

} // namespace

void RssFeedReader::startElement(const QString& name, const QXmlStreamAttributes& attributes)
{
    m_currentElement = name;
    if (name == u"channel") {
        m_inChannel = true;
    } else if (name == u"item" || name == u"entry") {
        m_inItem = true;
        // Without clearing, an item that lacks a title, identifier or address would inherit those
        // of the item before it.
        m_currentTitle.clear();
        m_currentGUID.clear();
        m_currentAudioURL.reset();
    } else if (name == u"enclosure") {
        if (attributes.isEmpty() || !hasAttribute(attributes, QLatin1StringView("url")))
            return;
        const QString type = attribute(attributes, QLatin1StringView("type")).toLower();
        // An enclosure without a type is taken; one with another type is not.
        if (type.isEmpty() || namesAudioOrVideo(type))
            takeAddress(attribute(attributes, QLatin1StringView("url")));
    } else if (name == u"media:content") {
        if (!hasAttribute(attributes, QLatin1StringView("url")))
            return;
        // Unlike an enclosure, media content without a type is refused, as an empty type names
        // neither audio nor video.
        if (namesAudioOrVideo(attribute(attributes, QLatin1StringView("type")).toLower()))
            takeAddress(attribute(attributes, QLatin1StringView("url")));
    } else if (name == u"link") {
        if (attribute(attributes, QLatin1StringView("rel")) == u"enclosure"
            && hasAttribute(attributes, QLatin1StringView("href")))
            takeAddress(attribute(attributes, QLatin1StringView("href")));
    }
}

void RssFeedReader::takeAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    // Only web addresses become episodes: a file: or other enclosure is skipped.
    const QString scheme = url.scheme().toLower();
    // A later web address in the same item replaces an earlier one; a refused address leaves the
    // earlier one in place.
    if (url.isValid() && (scheme == u"http" || scheme == u"https"))
        m_currentAudioURL = url;
}

void RssFeedReader::characters(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // One text may arrive in several runs, so a closing space is kept: "Tom " and "Jerry" join to
    // "Tom Jerry". finishItem trims what is left over at the end of an episode title.
    const QString piece = text.endsWith(u' ') ? trimmed + u' ' : trimmed;
    if (m_inItem) {
        if (m_currentElement == u"title")
            m_currentTitle += piece;
        else if (m_currentElement == u"guid")
            m_currentGUID += trimmed;
        return;
    }
    if (m_inChannel && !m_channelTitleCaptured && m_currentElement == u"title")
        m_showTitle += piece;
}

void RssFeedReader::endElement(const QString& name)
{
    if (name == u"item" || name == u"entry") {
        m_inItem = false;
        finishItem();
    } else if (name == u"channel") {
        m_inChannel = false;
        m_channelTitleCaptured = true;
    } else if (name == u"title" && m_inChannel && !m_inItem) {
        // The first title closed in the channel outside an item settles the show's name, so a
        // later one, such as that of the channel's image, is not appended.
        m_channelTitleCaptured = true;
    }
    // Text after a child element inside its parent belongs to no element.
    m_currentElement.clear();
}

void RssFeedReader::finishItem()
{
    // An item without a usable web address is dropped without a trace.
    if (!m_currentAudioURL)
        return;
    QString title = m_currentTitle.trimmed().replace(u'\n', u' ');
    if (title.isEmpty())
        title = QStringLiteral("Untitled Episode");
    // The address serves as the identifier when the feed gives none.
    const QString id = m_currentGUID.isEmpty() ? m_currentAudioURL->toString(QUrl::FullyEncoded) : m_currentGUID;
    m_episodes.append({id, title, *m_currentAudioURL});
}

} // namespace qm::MediaDownloader
