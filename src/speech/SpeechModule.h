// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

namespace qm {

class AppleSpeechEngine;
class DiarizationService;
class MLXAudioClient;
class NemotronStreamEngine;
class ParakeetEngine;
class PocketsphinxDecoderPool;
class QwenSpeechPackLookup;
class QwenSpeechRuntimeInstaller;
class QwenSpeechSidecarManager;
class SpeechTelemetry;
class SupertonicTTS;

// The speech area's long-lived objects, as the areas above it receive them.
// The GigaAM engines are made when first asked for, through their own
// accessors. The local speech server is optional and most runs never reach
// it, so its manager, its client and its runtime installer are made when first
// asked for through the calls below; each call gives the one object.
struct SpeechModule {
    ParakeetEngine& parakeet;
    NemotronStreamEngine& nemotron;
    SupertonicTTS& supertonic;
    DiarizationService& diarization;
    SpeechTelemetry& telemetry;
    AppleSpeechEngine& systemSpeech;
    QwenSpeechPackLookup& packLookup;
    std::function<QwenSpeechSidecarManager&()> speechServer;
    std::function<const MLXAudioClient&()> speechServerClient;
    std::function<QwenSpeechRuntimeInstaller&()> speechRuntimeInstaller;
    // The system engine's decoders, which live captions share with it.
    std::shared_ptr<PocketsphinxDecoderPool> systemSpeechDecoders;
};

} // namespace qm
