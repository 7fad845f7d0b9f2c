// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/TranscriptionSegment.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

// The result a run hands to the service: its text, timed segments, language
// and one speaker label per segment (or none at all).
struct PublishedResult {
    QString text;
    std::vector<TranscriptionSegment> segments;
    std::optional<QString> language;
    std::vector<std::optional<QString>> speakerLabels;

    bool operator==(const PublishedResult&) const = default;
};

} // namespace qm
