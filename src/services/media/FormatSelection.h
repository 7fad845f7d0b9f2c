// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm::MediaDownloader {

// The helper's format ids for one choice: a file with both tracks (picture id
// only), a picture track plus a sound track, or a sound track alone. At least
// one id is present.
struct FormatSelection {
    std::optional<QString> pictureFormatId;
    std::optional<QString> soundFormatId;
    qint64 height = 0;  // 0 for sound only

    bool joins() const { return pictureFormatId && soundFormatId; }
    bool operator==(const FormatSelection&) const = default;
};

} // namespace qm::MediaDownloader
