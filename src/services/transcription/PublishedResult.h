// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/TranscriptionSegment.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

// What a finished run shows and keeps: the final text, the cleaned segments,
// the language code kept with the result, and one speaker label per segment
// (or none at all when no speakers were detected).
struct PublishedResult {
    QString text;
    std::vector<TranscriptionSegment> segments;
    std::optional<QString> language;
    std::vector<std::optional<QString>> speakerLabels;
    friend bool operator==(const PublishedResult&, const PublishedResult&) = default;
};

} // namespace qm
