// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistorySource.h"
#include "library/VideoMetadata.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// One call of the file entry: the media file and what its library item
// carries over unchanged.
struct MediaJobRequest {
    QString mediaPath;
    std::optional<QString> title;
    std::optional<QUuid> folderID;
    std::optional<QString> folderName;
    std::optional<VideoMetadata> videoMetadata;
    bool publishSavedID = true;

    // The given title, or the file name without its extension.
    QString resolvedTitle() const;
    // A web address is a link item, anything else a file item.
    HistorySource sourceKind() const;
    // The media path kept with the item; none for a file in a temporary
    // folder, which will be gone when the item is opened. A file under the
    // user's home (but not this application's temporary folder) is kept even
    // where the home itself lies under /tmp.
    std::optional<QString> keptAudioPath() const;
};

} // namespace qm
