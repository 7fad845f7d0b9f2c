// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/ChannelVideo.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QXmlStreamAttributes>

#include <optional>

namespace qm::MediaDownloader {

// The event handler of one feed read: collects the channel's title and every
// item or entry that names an audio or video address. Element names arrive
// lower-cased and with their prefixes ("media:content"), since namespaces are
// not processed.
class RssFeedReader {
public:
    void startElement(const QString& name, const QXmlStreamAttributes& attributes);
    void endElement(const QString& name);
    // One run of text, as the XML reader hands it over.
    void characters(const QString& text);

    const QString& showTitle() const { return m_showTitle; }
    const QList<ChannelVideo>& episodes() const { return m_episodes; }

private:
    void takeAddress(const QString& address);
    void finishItem();

    QString m_showTitle;
    QList<ChannelVideo> m_episodes;
    bool m_inChannel = false;
    bool m_inItem = false;
    bool m_channelTitleCaptured = false;
    QString m_currentElement;
    QString m_currentTitle;
    std::optional<QUrl> m_currentAudioURL;
    QString m_currentGUID;
};

} // namespace qm::MediaDownloader
