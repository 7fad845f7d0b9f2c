// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/LiveSpeechSession.h"
#include "speech/system/PocketsphinxFrontEndState.h"

namespace qm {

// The system engine's state in a live session: the front end a chunk's
// decoder ended with, which the next chunk's decoder starts from, so a
// session's chunks are heard with the channel learnt from the audio before
// them rather than each from the model's default.
struct PocketsphinxCarriedFrontEnd final : LiveSpeechSession::EngineState {
    explicit PocketsphinxCarriedFrontEnd(PocketsphinxFrontEndState state) : frontEnd(std::move(state)) {}
    PocketsphinxFrontEndState frontEnd;
};

} // namespace qm
