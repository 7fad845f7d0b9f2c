// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/VideoMetadata.h"

#include <QString>

#include <optional>

namespace qm::MediaDownloader {

// One downloaded media file, owned by the caller from now on, with whatever
// description of the media was found along the way.
struct DownloadResult {
    QString audioFile;
    std::optional<VideoMetadata> metadata;
    // A media file fetched as it is (the link's own, or one found on the
    // link's page), not through a site the helper knows: it has no comment
    // thread to ask for.
    bool plainFile = false;
};

} // namespace qm::MediaDownloader
