// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class DiarizationService;
class GigaAMEngine;
class NemotronStreamEngine;
class ParakeetEngine;
class SpeechTelemetry;
class SupertonicTTS;

// The speech area's long-lived engines, as the areas above it receive them.
struct SpeechModule {
    ParakeetEngine& parakeet;
    NemotronStreamEngine& nemotron;
    GigaAMEngine& gigaAMRussian;
    GigaAMEngine& gigaAMCompact;
    GigaAMEngine& gigaAMMaximum;
    SupertonicTTS& supertonic;
    DiarizationService& diarization;
    SpeechTelemetry& telemetry;
};

} // namespace qm
