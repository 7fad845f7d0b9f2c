// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace qm {

// Where a chunk lies in its document: UTF-16 offsets, the page for paged
// material and the media time span for timed transcripts.
struct AssistantRAGLocation {
    std::int64_t chunkIndex = 0;
    std::int64_t startUTF16Offset = 0;
    std::int64_t endUTF16Offset = 0;
    std::optional<std::int64_t> page;
    std::optional<double> startTimeSeconds;
    std::optional<double> endTimeSeconds;

    // Doubles compare by value, so 0 equals -0 and a NaN equals nothing.
    friend bool operator==(const AssistantRAGLocation&, const AssistantRAGLocation&) = default;
};

} // namespace qm
