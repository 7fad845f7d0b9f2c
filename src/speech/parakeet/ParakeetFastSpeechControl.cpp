// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetFastSpeechControl.h"

#include "speech/parakeet/ParakeetEngine.h"

namespace qm {

// Hands the start-up prewarm to the engine, which is held by reference and must outlive this
// object.
ParakeetFastSpeechControl::ParakeetFastSpeechControl(ParakeetEngine& engine) : m_engine(engine) {}

void ParakeetFastSpeechControl::prewarm()
{
    m_engine.ensureLoaded(false);
}

} // namespace qm
