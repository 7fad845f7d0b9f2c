// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/VideoMetadataPanelModel.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "library/DurationText.h"
#include "library/view/WebLinkOpener.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

namespace {

using Entry = LabeledTextListModel::Entry;

// Turns a video's metadata into the texts and lists of a panel. A new value rebuilds the stat, tag
// and chapter lists before any signal goes out, while the single texts are read from the stored
// metadata on demand. A language change takes the same rebuild, and the link to the original page
// is checked before it is handed to the opener.
std::vector<Entry> statEntries(const VideoMetadata& metadata)
{
    std::vector<Entry> entries;
    if (const auto duration = metadata.formattedDuration())
        entries.emplace_back(QStringLiteral("clock"), *duration);
    // A count for which compactCount() gives nothing adds no entry, so the list has no blank
    // places. The unit is looked up here, which fixes the entry to the language of the moment.
    const auto addCount = [&](const char* symbol, std::optional<qint64> count, const char* unit) {
        if (const auto compact = VideoMetadata::compactCount(count))
            entries.emplace_back(QString::fromLatin1(symbol),
                                 *compact + QLatin1Char(' ') + localized(QString::fromLatin1(unit)));
    };
    addCount("eye", metadata.viewCount, "views");
    addCount("heart", metadata.likeCount, "likes");
    addCount("bubble.left", metadata.commentCount, "comments");
    return entries;
}

std::vector<Entry> tagEntries(const QStringList& tags)
{
    std::vector<Entry> entries;
    // QList::first() must not be asked for more elements than there are, hence the smaller of the
    // two sizes. moreTagsText() reports the rest.
    for (const QString& tag : tags.first(std::min<qsizetype>(tags.size(), VideoMetadataPanelModel::shownTags)))
        entries.emplace_back(QString(), QLatin1Char('#') + tag);
    return entries;
}

std::vector<Entry> chapterEntries(const std::vector<VideoMetadata::Chapter>& chapters)
{
    std::vector<Entry> entries;
    // Every chapter keeps its row; one without a title shows its time beside an empty text.
    for (const auto& chapter : chapters)
        entries.emplace_back(chapterTimeText(chapter.startTime), chapter.title.value_or(QString()));
    return entries;
}

} // namespace

VideoMetadataPanelModel::VideoMetadataPanelModel(WebLinkOpener& opener, QObject* parent)
    : QObject(parent), m_opener(opener)
{
    InterfaceLanguage::followChanges(this, [this] {
        // The stat entries store words already translated, so they must be made again; a signal
        // alone would leave the old language in the list.
        rebuildLists();
        emit textsChanged();
    });
}

void VideoMetadataPanelModel::setMetadata(std::optional<VideoMetadata> metadata)
{
    // Setting equal metadata again changes nothing, and so leaves an expanded description open.
    if (metadata == m_metadata)
        return;
    // Other metadata starts with its description collapsed. The signal is sent only if it was
    // open.
    if (m_descriptionExpanded) {
        m_descriptionExpanded = false;
        emit descriptionExpandedChanged();
    }
    m_metadata = std::move(metadata);
    rebuildLists();
    emit metadataChanged();
    emit textsChanged();
}

void VideoMetadataPanelModel::rebuildLists()
{
    // Lists without data are set to empty, so entries of the previous video do not linger.
    m_stats.setEntries(m_metadata ? statEntries(*m_metadata) : std::vector<Entry>{});
    m_tags.setEntries(m_metadata && m_metadata->tags ? tagEntries(*m_metadata->tags) : std::vector<Entry>{});
    m_chapters.setEntries(m_metadata && m_metadata->chapters ? chapterEntries(*m_metadata->chapters)
                                                             : std::vector<Entry>{});
}

std::optional<QUrl> VideoMetadataPanelModel::originalLink() const
{
    if (!m_metadata || !m_metadata->webpageURL)
        return std::nullopt;
    // Surrounding blanks are trimmed first, since strict parsing does not correct a malformed
    // address.
    const QUrl url(m_metadata->webpageURL->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only an http or https address with a host passes. A file link fails on its scheme, and a
    // bare path has neither scheme nor host.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

void VideoMetadataPanelModel::openOriginal()
{
    // Does nothing when there is no usable link.
    if (const auto url = originalLink())
        m_opener.openWebLink(*url);
}

QString VideoMetadataPanelModel::uploader() const
{
    return m_metadata ? m_metadata->uploader.value_or(QString()) : QString();
}

QString VideoMetadataPanelModel::uploadDate() const
{
    return m_metadata ? m_metadata->formattedUploadDate().value_or(QString()) : QString();
}

QString VideoMetadataPanelModel::description() const
{
    // Trimming makes a description of blanks alone count as empty.
    return m_metadata ? m_metadata->description.value_or(QString()).trimmed() : QString();
}

void VideoMetadataPanelModel::toggleDescription()
{
    m_descriptionExpanded = !m_descriptionExpanded;
    emit descriptionExpandedChanged();
    // The title of the toggle depends on the expanded state, so the texts are announced as well.
    emit textsChanged();
}

QString VideoMetadataPanelModel::moreTagsText() const
{
    const qsizetype tagCount = m_metadata && m_metadata->tags ? m_metadata->tags->size() : 0;
    // Empty when all tags fit. With three tags more than shownTags, the English text reads "+3
    // more".
    if (tagCount <= shownTags)
        return {};
    return formatPlaceholders(localized(QStringLiteral("+%d more")), {QString::number(tagCount - shownTags)});
}

QString VideoMetadataPanelModel::descriptionToggleTitle() const
{
    return localized(m_descriptionExpanded ? QStringLiteral("Show less") : QStringLiteral("Show more"));
}

} // namespace qm
