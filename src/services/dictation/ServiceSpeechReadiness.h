// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/dictation/SpeechEngineReadiness.h"

#include <functional>

namespace qm {

class AdaptiveSetupController;
class NemotronStreamEngine;
class TranscriptionService;

// The readiness answers over the application's transcription service, the
// adaptive setup's last inventory scan and the streaming engine's models, as
// dictation, the voice trigger and Listen mode judge them. `setup` gives the
// setup's controller at each question (none until the setup first ran).
SpeechEngineReadiness speechEngineReadinessOver(TranscriptionService& service,
                                                std::function<AdaptiveSetupController*()> setup,
                                                const NemotronStreamEngine& streaming);

} // namespace qm
