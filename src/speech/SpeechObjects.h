// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/ModelsModule.h"
#include "resources/ResourcesModule.h"
#include "speech/SpeechModule.h"
#include "speech/internal/MadeOnce.h"
#include "speech/voice/SupertonicVoiceAssetResolver.h"

#include <memory>

namespace qm {

class CenterSystemSpeechDownloadList;
class PocketsphinxDecoderPool;
class GigaAMEngine;

// Makes the speech area's engines and the local speech server's objects, each
// handed the catalog, install flights, download centre, HTTP client, engine
// registry and telemetry it works with, and owns them. The server's objects are
// one set: the read-aloud router and the server transcription share one client
// over the one manager.
// Each object is made when first asked for: start-up asks for those of its
// module on the main thread (`module()`), where their published state belongs;
// a caller on a worker that comes first gets one moved to the main thread all
// the same. The server's manager, client and runtime installer wait for their
// first use, since most runs never reach the optional server.
// The process keeps one set (`process()`), never destroyed: flights and
// evictions may still reach an engine while the process exits.
class SpeechObjects {
public:
    SpeechObjects(const ModelsModule& models, const ResourcesModule& resources, SpeechTelemetry& telemetry);
    ~SpeechObjects();
    SpeechObjects(const SpeechObjects&) = delete;
    SpeechObjects& operator=(const SpeechObjects&) = delete;

    ParakeetEngine& parakeet();
    NemotronStreamEngine& nemotron();
    GigaAMEngine& gigaAMRussian();
    GigaAMEngine& gigaAMCompact();
    GigaAMEngine& gigaAMMaximum();
    SupertonicTTS& supertonic();
    // Where the local neural voice's pack is installed through the regional
    // distribution (others than the voice read it too, dubbing among them).
    SupertonicVoiceAssetResolver::Dependencies voicePackLocations() const
    {
        return {&m_models.catalog, &m_models.installer};
    }
    DiarizationService& diarization();
    AppleSpeechEngine& systemSpeech();
    // The system engine's decoders over its one model, for every recording
    // and caption run: made with these objects, loading nothing until a
    // decoder is first taken.
    const std::shared_ptr<PocketsphinxDecoderPool>& systemSpeechDecoders() const { return m_systemSpeechDecoders; }
    QwenSpeechPackLookup& packLookup();
    QwenSpeechSidecarManager& speechServer();
    // The manager when something has asked for it; null otherwise.
    QwenSpeechSidecarManager* speechServerIfMade() const;
    const MLXAudioClient& speechServerClient();
    QwenSpeechRuntimeInstaller& speechRuntimeInstaller();

    // The objects start-up hands on, made now; the server's ones stay made on
    // first use.
    SpeechModule module();

    static SpeechObjects& process();

private:
    template <typename T>
    using MadeOnce = internal::MadeOnce<T>;

    ModelsModule m_models;
    ResourcesModule m_resources;
    SpeechTelemetry& m_telemetry;
    MadeOnce<ParakeetEngine> m_parakeet;
    MadeOnce<NemotronStreamEngine> m_nemotron;
    MadeOnce<GigaAMEngine> m_gigaAMRussian;
    MadeOnce<GigaAMEngine> m_gigaAMCompact;
    MadeOnce<GigaAMEngine> m_gigaAMMaximum;
    MadeOnce<SupertonicTTS> m_supertonic;
    MadeOnce<DiarizationService> m_diarization;
    std::shared_ptr<PocketsphinxDecoderPool> m_systemSpeechDecoders;
    std::unique_ptr<CenterSystemSpeechDownloadList> m_systemSpeechDownloads; // made with the engine
    MadeOnce<AppleSpeechEngine> m_systemSpeech;
    MadeOnce<QwenSpeechPackLookup> m_packLookup;
    MadeOnce<QwenSpeechSidecarManager> m_speechServer;
    MadeOnce<MLXAudioClient> m_speechServerClient;
    MadeOnce<QwenSpeechRuntimeInstaller> m_speechRuntimeInstaller;
};

} // namespace qm
