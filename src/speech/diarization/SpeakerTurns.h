// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/PyannoteBackend.h"

#include <cstdint>
#include <vector>

namespace qm {

// Per-frame speaker decisions as timed segments: each speaker's runs of
// active frames, with pauses shorter than `minGapSeconds` bridged, sorted by
// start. Speakers are renumbered 0, 1, ... in the order they first speak.
// Frame k covers [k, k + 1) × frameSeconds + shiftSeconds (the frames'
// centres lie half their width into the audio they hear), cut at 0 and at
// `durationSeconds`.
std::vector<PyannoteSegment> speakerTurns(const std::vector<std::vector<std::uint8_t>>& active, double frameSeconds,
                                          double shiftSeconds, double minGapSeconds, double durationSeconds);

} // namespace qm
