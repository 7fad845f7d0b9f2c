// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/TranscriptionSegment.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

// The result a run hands to the service: its text, timed segments, language,
// one speaker label per segment (or none at all) and the model that made it.
struct PublishedResult {
    QString text;
    std::vector<TranscriptionSegment> segments;
    std::optional<QString> language;
    std::vector<std::optional<QString>> speakerLabels;
    // The identifier of the engine's model that recognised the text; empty for
    // the Whisper-family engine, whose model is the service's current one.
    QString model;

    bool operator==(const PublishedResult&) const = default;
};

} // namespace qm
