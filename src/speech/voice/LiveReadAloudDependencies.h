// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/voice/QuillmarshSpeechSynthesizer.h"

namespace qm {

// The read-aloud router's voices and services in the running application:
// the system voice, the shared local voice, the default audio output, and the
// speech server's client over the shared server manager, made when first used.
struct SpeechModule;

// The read-aloud router's collaborators over the engines and telemetry of `speech`.
QuillmarshSpeechSynthesizer::Dependencies liveReadAloudDependencies(const SpeechModule& speech);

} // namespace qm
