// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

namespace qm::MediaDownloader {

// What a helper "[download]" line tells: the whole percent (not clamped) and,
// when the line gives an exact one, the total size in bytes.
struct ProgressLine {
    qint64 percent = 0;
    std::optional<qint64> totalBytes;

    bool operator==(const ProgressLine&) const = default;
};

} // namespace qm::MediaDownloader
