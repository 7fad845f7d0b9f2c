// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/dictation/SpeechEngineReadiness.h"


namespace qm {

class AdaptiveSetupController;
class NemotronStreamEngine;
class TranscriptionService;

// The readiness answers over the application's transcription service, the
// adaptive setup's last inventory scan and the streaming engine's models, as
// dictation, the voice trigger and Listen mode judge them. Each outlives
// the answers.
SpeechEngineReadiness speechEngineReadinessOver(TranscriptionService& service, AdaptiveSetupController& setup,
                                                const NemotronStreamEngine& streaming);

} // namespace qm
