// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/voice/QuillmarshSpeechSynthesizer.h"

namespace qm {

class EspeakEngine;
struct SpeechModule;

// The read-aloud router's voices and services in the running application: the
// system voice over `espeak`, the local voice of `speech`, the default audio
// output, and the speech server's client of `speech`, made when first used.
QuillmarshSpeechSynthesizer::Dependencies liveReadAloudDependencies(const SpeechModule& speech, EspeakEngine& espeak);

} // namespace qm
