// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace qm::MediaDownloader {

// One item of a channel, playlist, show or feed.
struct ChannelVideo {
    QString id;     // the source's identifier: the helper's item id, or a feed episode's guid (else its audio address)
    QString title;  // the display title
    QUrl url;       // where the item is fetched from: its page, or a feed episode's audio file

    bool operator==(const ChannelVideo&) const = default;
};

} // namespace qm::MediaDownloader
