// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class DiarizationService;
class NemotronStreamEngine;
class ParakeetEngine;
class SpeechTelemetry;
class SupertonicTTS;

// The speech area's long-lived engines that start-up makes, as the areas above
// it receive them. The GigaAM engines are made when first asked for, through
// their own accessors.
struct SpeechModule {
    ParakeetEngine& parakeet;
    NemotronStreamEngine& nemotron;
    SupertonicTTS& supertonic;
    DiarizationService& diarization;
    SpeechTelemetry& telemetry;
};

} // namespace qm
