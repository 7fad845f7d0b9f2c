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
};

} // namespace qm::MediaDownloader
