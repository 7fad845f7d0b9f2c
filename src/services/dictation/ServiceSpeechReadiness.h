// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/dictation/SpeechEngineReadiness.h"

namespace qm {

class TranscriptionService;

// The readiness answers over the application's transcription service and the
// adaptive setup's last inventory scan, as dictation, the voice trigger and
// Listen mode judge them.
SpeechEngineReadiness speechEngineReadinessOver(TranscriptionService& service);

} // namespace qm
