// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace qm {

// One passage cut from a text: its 0-based index, its trimmed text, the UTF-16
// range of that text in the whole text, its page and its time span.
struct LocatedChunk {
    std::int64_t index = 0;
    QString text;
    std::int64_t startUTF16Offset = 0;
    std::int64_t endUTF16Offset = 0;
    std::optional<std::int64_t> page;
    std::optional<double> startTimeSeconds;
    std::optional<double> endTimeSeconds;

    friend bool operator==(const LocatedChunk&, const LocatedChunk&) = default;
};

} // namespace qm
