// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/DiarSpan.h"

#include <vector>

namespace qm {

// Speaker turns in time order with each speaker's nearby turns joined: a turn
// joins the previous merged turn when the speaker is the same and it starts
// less than half a second after that turn ends (overlaps too); the joined
// turn keeps its start and takes the later end. Equal starts keep their order.
std::vector<DiarSpan> mergeSpeakerTurns(std::vector<DiarSpan> turns);

} // namespace qm
