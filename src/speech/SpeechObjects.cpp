// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/SpeechObjects.h"

#include "base/Clock.h"
#include "models/ModelsObjects.h"
#include "platform/UserDefaults.h"
#include "resources/ResourcesObjects.h"
#include "speech/diarization/DiarizationService.h"
#include "speech/diarization/RegionalSpeakerModelPacks.h"
#include "speech/gigaam/GigaAMEngine.h"
#include "models/RegionalInstallChoice.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/server/QwenSpeechRuntimeInstaller.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/system/AppleSpeechEngine.h"
#include "speech/system/CenterSystemSpeechDownloadList.h"
#include "speech/system/PocketsphinxDecoderPool.h"
#include "speech/system/PocketsphinxModelFiles.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "speech/voice/SupertonicTTS.h"

namespace qm {

namespace {

// What every engine that installs regional packs works with.
template <typename Dependencies>
Dependencies regionalEngineDependencies(const ModelsModule& models, const ResourcesModule& resources)
{
    // Fits any dependency struct with these four members. They are filled with addresses, so the
    // catalog, installer, registry and download centre must outlive the engine that receives them.
    Dependencies dependencies;
    dependencies.catalog = &models.catalog;
    dependencies.installer = &models.installer;
    dependencies.registry = &resources.registry;
    dependencies.downloadCenter = &models.downloads;
    return dependencies;
}

} // namespace

// Keeps its own copies of the two module structs but only a reference to the telemetry, which must
// outlive this object. The decoder pool is the one speech object made here; the engines wait for
// their accessors.
SpeechObjects::SpeechObjects(const ModelsModule& models, const ResourcesModule& resources,
                             SpeechTelemetry& telemetry)
    : m_models(models)
    , m_resources(resources)
    , m_telemetry(telemetry)
    , m_systemSpeechDecoders(
          PocketsphinxDecoderPool::create(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder())))
{
}

// Defined here because the header only forward-declares several of the owned types, and deleting
// them needs their full definitions.
SpeechObjects::~SpeechObjects() = default;

ParakeetEngine& SpeechObjects::parakeet()
{
    // The accessors share this pattern: the lambda is the recipe, and `MadeOnce` runs it on the
    // first request and hands back the same object afterwards. Capturing `this` gives the recipe
    // the stored modules.
    return m_parakeet.get([this] {
        return std::make_unique<ParakeetEngine>(
            regionalEngineDependencies<ParakeetEngine::Dependencies>(m_models, m_resources));
    });
}

NemotronStreamEngine& SpeechObjects::nemotron()
{
    return m_nemotron.get([this] {
        auto dependencies = regionalEngineDependencies<NemotronStreamEngine::Dependencies>(m_models, m_resources);
        // The shared helper leaves the HTTP client out, as `ParakeetEngine` is built without one;
        // this engine needs it added.
        dependencies.http = &m_models.http;
        return std::make_unique<NemotronStreamEngine>(std::move(dependencies));
    });
}

namespace {

// Serves the three GigaAM accessors, so that their engines differ in nothing but the mode they are
// given.
GigaAMEngine::Dependencies gigaAMDependencies(const ModelsModule& models, const ResourcesModule& resources)
{
    auto dependencies = regionalEngineDependencies<GigaAMEngine::Dependencies>(models, resources);
    dependencies.http = &models.http;
    return dependencies;
}

} // namespace

GigaAMEngine& SpeechObjects::gigaAMRussian()
{
    return m_gigaAMRussian.get([this] {
        // No multilingual mode selects the Russian engine; the two accessors below each name a
        // mode. The three are separate objects, and making one does not make the others.
        return std::make_unique<GigaAMEngine>(std::nullopt, gigaAMDependencies(m_models, m_resources));
    });
}

GigaAMEngine& SpeechObjects::gigaAMCompact()
{
    return m_gigaAMCompact.get([this] {
        return std::make_unique<GigaAMEngine>(GigaAMMultilingualMode::compact220M,
                                              gigaAMDependencies(m_models, m_resources));
    });
}

GigaAMEngine& SpeechObjects::gigaAMMaximum()
{
    return m_gigaAMMaximum.get([this] {
        return std::make_unique<GigaAMEngine>(GigaAMMultilingualMode::maximum600M,
                                              gigaAMDependencies(m_models, m_resources));
    });
}

SupertonicTTS& SpeechObjects::supertonic()
{
    return m_supertonic.get([this] {
        SupertonicTTS::Dependencies dependencies;
        dependencies.registry = &m_resources.registry;
        dependencies.telemetry = &m_telemetry;
        // The regional part takes just the catalog and the installer, the same pair that
        // `voicePackLocations` gives to dubbing.
        dependencies.regional.catalog = &m_models.catalog;
        dependencies.regional.installer = &m_models.installer;
        return std::make_unique<SupertonicTTS>(std::move(dependencies));
    });
}

DiarizationService& SpeechObjects::diarization()
{
    return m_diarization.get([this] {
        DiarizationService::Dependencies dependencies;
        // The packs object is made for this service and handed over in a shared pointer; nothing
        // else here keeps a hold on it.
        dependencies.packs =
            std::make_shared<RegionalSpeakerModelPacks>(&m_models.catalog, &m_models.installer, &m_models.downloads);
        dependencies.registry = &m_resources.registry;
        dependencies.telemetry = &m_telemetry;
        return std::make_unique<DiarizationService>(std::move(dependencies));
    });
}

AppleSpeechEngine& SpeechObjects::systemSpeech()
{
    return m_systemSpeech.get([this] {
        // Must be made before the engine, which is given a reference to it. The member is also
        // declared ahead of `m_systemSpeech`: members are destroyed in reverse order, so the list
        // outlives the engine.
        m_systemSpeechDownloads = std::make_unique<CenterSystemSpeechDownloadList>(m_models.downloads);
        // Passes on the pool built in the constructor, the same one `module()` hands out, so
        // recordings and live captions draw on one set of decoders. Both use the default model
        // folder.
        auto provider = std::make_shared<PocketsphinxSpeechProvider>(PocketsphinxSpeechProvider::defaultModelFolder(),
                                                                     nullptr, m_systemSpeechDecoders);
        return std::make_unique<AppleSpeechEngine>(std::move(provider), *m_systemSpeechDownloads, m_resources.compute,
                                                   Clock::system());
    });
}

QwenSpeechPackLookup& SpeechObjects::packLookup()
{
    return m_packLookup.get([this] {
        // The region code is worked out once, when the lookup is made, and not again on later
        // calls.
        return std::make_unique<QwenSpeechPackLookup>(QwenSpeechPackLookup::Dependencies{
            m_models.catalog, m_models.installer, UserDefaults::standard(), m_telemetry, Clock::system(),
            regional::localeRegionCode()});
    });
}

QwenSpeechSidecarManager& SpeechObjects::speechServer()
{
    return m_speechServer.get([this] {
        // Making the manager is put off until this call, from outside or through
        // `speechServerClient`; `module()` only wraps it in a function.
        return std::make_unique<QwenSpeechSidecarManager>(
            QwenSpeechSidecarManager::Options::live(m_models.http, m_resources.registry, m_models.catalog));
    });
}

QwenSpeechSidecarManager* SpeechObjects::speechServerIfMade() const
{
    // Looks without making anything. `wireSpeech` builds its server control on this call, so
    // asking about the server does not bring a manager into being; the caller must handle null.
    return m_speechServer.ifMade();
}

const MLXAudioClient& SpeechObjects::speechServerClient()
{
    return m_speechServerClient.get([this] {
        // Making the client also makes the pack lookup and the manager if they are not there yet,
        // so `speechServerIfMade` is no longer null afterwards. Neither of the two may ask for the
        // client while being made. Both are declared before it and so outlive it.
        return std::make_unique<MLXAudioClient>(MLXAudioClient::Dependencies{
            UserDefaults::standard(), m_models.http, packLookup(), speechServer(), m_telemetry});
    });
}

QwenSpeechRuntimeInstaller& SpeechObjects::speechRuntimeInstaller()
{
    return m_speechRuntimeInstaller.get([this] {
        // Needs neither the manager nor the client, so the runtime can be installed before any
        // server object exists.
        return std::make_unique<QwenSpeechRuntimeInstaller>(
            QwenSpeechRuntimeInstaller::Options::live(m_models.downloads, m_telemetry));
    });
}

SpeechModule SpeechObjects::module()
{
    // The values are matched to the fields of `SpeechModule` by position, so the order here must
    // follow the struct. The engines are made on the spot, from left to right; the three functions
    // put the server's objects off until they are called. They capture `this`, so a copy of the
    // module must not be used after these objects are gone.
    return {parakeet(),
            nemotron(),
            supertonic(),
            diarization(),
            m_telemetry,
            systemSpeech(),
            packLookup(),
            [this]() -> QwenSpeechSidecarManager& { return speechServer(); },
            [this]() -> const MLXAudioClient& { return speechServerClient(); },
            [this]() -> QwenSpeechRuntimeInstaller& { return speechRuntimeInstaller(); },
            m_systemSpeechDecoders};
}

SpeechObjects& SpeechObjects::process()
{
    // The static is a bare pointer, so no destructor runs at exit. The language lets one thread
    // initialise it while others wait, and the models' and resources' process-wide objects are
    // made first because their modules are arguments.
    static SpeechObjects* const objects = new SpeechObjects(
        ModelsObjects::process().module(), ResourcesObjects::process().module(), SpeechTelemetry::shared());
    return *objects;
}

} // namespace qm
