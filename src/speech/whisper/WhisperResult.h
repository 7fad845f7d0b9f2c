// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/TranscriptionSegment.h"

#include <QString>

#include <vector>

namespace qm {

// One result of a Whisper-family transcription: its text, its timed segments
// and the language the engine detected or was told.
struct WhisperResult {
    QString text;
    std::vector<TranscriptionSegment> segments;
    QString language;

    bool operator==(const WhisperResult&) const = default;
};

} // namespace qm
