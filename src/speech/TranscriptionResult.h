// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/TranscriptionSegment.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

// One result of a speech engine's run (a run may return several, one per
// stretch of audio it decoded): its raw text, its timed segments and the
// language tag it detected or was given.
struct TranscriptionResult {
    QString text;
    std::vector<TranscriptionSegment> segments;
    std::optional<QString> language;
    friend bool operator==(const TranscriptionResult&, const TranscriptionResult&) = default;
};

} // namespace qm
