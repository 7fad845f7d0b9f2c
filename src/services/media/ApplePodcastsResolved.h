// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace qm::MediaDownloader {

// A show found in the podcast directory.
struct ApplePodcastsResolved {
    qint64 collectionID = 0;
    QString showTitle;  // "Podcast" when the directory gives none
    std::optional<QString> artist;
    QUrl feedURL;
};

} // namespace qm::MediaDownloader
