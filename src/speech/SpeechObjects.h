// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/ModelsModule.h"
#include "resources/ResourcesModule.h"
#include "speech/SpeechModule.h"

#include <memory>
#include <mutex>

namespace qm {

class GigaAMEngine;

// Makes the speech area's engines, each handed the catalog, install flights,
// download centre, engine registry and telemetry it works with, and owns them.
// An engine is made when first asked for: start-up asks for those of its
// module on the main thread (`module()`), where their published state belongs; a caller on a
// worker that comes first gets an engine moved to the main thread all the same.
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
    DiarizationService& diarization();

    // The engines start-up needs, made now.
    SpeechModule module();

    static SpeechObjects& process();

private:
    template <typename T, typename Make>
    T& once(std::once_flag& flag, std::unique_ptr<T>& slot, Make make);

    ModelsModule m_models;
    ResourcesModule m_resources;
    SpeechTelemetry& m_telemetry;
    std::once_flag m_parakeetOnce, m_nemotronOnce, m_russianOnce, m_compactOnce, m_maximumOnce, m_supertonicOnce,
        m_diarizationOnce;
    std::unique_ptr<ParakeetEngine> m_parakeet;
    std::unique_ptr<NemotronStreamEngine> m_nemotron;
    std::unique_ptr<GigaAMEngine> m_gigaAMRussian;
    std::unique_ptr<GigaAMEngine> m_gigaAMCompact;
    std::unique_ptr<GigaAMEngine> m_gigaAMMaximum;
    std::unique_ptr<SupertonicTTS> m_supertonic;
    std::unique_ptr<DiarizationService> m_diarization;
};

} // namespace qm
