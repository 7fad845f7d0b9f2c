// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/SpeechObjects.h"

#include "models/ModelsObjects.h"
#include "resources/ResourcesObjects.h"
#include "speech/diarization/DiarizationService.h"
#include "speech/diarization/RegionalSpeakerModelPacks.h"
#include "speech/gigaam/GigaAMEngine.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/voice/SupertonicTTS.h"

#include <QCoreApplication>
#include <QThread>

#include <type_traits>

namespace qm {

namespace {

// A published state belongs to the main thread, whichever thread asked first.
template <typename T>
void belongToMainThread(T& made)
{
    if constexpr (std::is_base_of_v<QObject, T>) {
        QCoreApplication* application = QCoreApplication::instance();
        if (application && made.thread() != application->thread())
            made.moveToThread(application->thread());
    }
}

// What every engine that installs regional packs works with.
template <typename Dependencies>
Dependencies regionalEngineDependencies(const ModelsModule& models, const ResourcesModule& resources)
{
    Dependencies dependencies;
    dependencies.catalog = &models.catalog;
    dependencies.installer = &models.installer;
    dependencies.registry = &resources.registry;
    dependencies.downloadCenter = &models.downloads;
    return dependencies;
}

} // namespace

SpeechObjects::SpeechObjects(const ModelsModule& models, const ResourcesModule& resources,
                             SpeechTelemetry& telemetry)
    : m_models(models), m_resources(resources), m_telemetry(telemetry)
{
}

SpeechObjects::~SpeechObjects() = default;

template <typename T, typename Make>
T& SpeechObjects::once(std::once_flag& flag, std::unique_ptr<T>& slot, Make make)
{
    std::call_once(flag, [&] {
        slot = make();
        belongToMainThread(*slot);
    });
    return *slot;
}

ParakeetEngine& SpeechObjects::parakeet()
{
    return once(m_parakeetOnce, m_parakeet, [this] {
        return std::make_unique<ParakeetEngine>(
            regionalEngineDependencies<ParakeetEngine::Dependencies>(m_models, m_resources));
    });
}

NemotronStreamEngine& SpeechObjects::nemotron()
{
    return once(m_nemotronOnce, m_nemotron, [this] {
        auto dependencies = regionalEngineDependencies<NemotronStreamEngine::Dependencies>(m_models, m_resources);
        dependencies.http = &m_models.http;
        return std::make_unique<NemotronStreamEngine>(std::move(dependencies));
    });
}

namespace {

GigaAMEngine::Dependencies gigaAMDependencies(const ModelsModule& models, const ResourcesModule& resources)
{
    auto dependencies = regionalEngineDependencies<GigaAMEngine::Dependencies>(models, resources);
    dependencies.http = &models.http;
    return dependencies;
}

} // namespace

GigaAMEngine& SpeechObjects::gigaAMRussian()
{
    return once(m_russianOnce, m_gigaAMRussian, [this] {
        return std::make_unique<GigaAMEngine>(std::nullopt, gigaAMDependencies(m_models, m_resources));
    });
}

GigaAMEngine& SpeechObjects::gigaAMCompact()
{
    return once(m_compactOnce, m_gigaAMCompact, [this] {
        return std::make_unique<GigaAMEngine>(GigaAMMultilingualMode::compact220M,
                                              gigaAMDependencies(m_models, m_resources));
    });
}

GigaAMEngine& SpeechObjects::gigaAMMaximum()
{
    return once(m_maximumOnce, m_gigaAMMaximum, [this] {
        return std::make_unique<GigaAMEngine>(GigaAMMultilingualMode::maximum600M,
                                              gigaAMDependencies(m_models, m_resources));
    });
}

SupertonicTTS& SpeechObjects::supertonic()
{
    return once(m_supertonicOnce, m_supertonic, [this] {
        SupertonicTTS::Dependencies dependencies;
        dependencies.registry = &m_resources.registry;
        dependencies.telemetry = &m_telemetry;
        dependencies.regional.catalog = &m_models.catalog;
        dependencies.regional.installer = &m_models.installer;
        return std::make_unique<SupertonicTTS>(std::move(dependencies));
    });
}

DiarizationService& SpeechObjects::diarization()
{
    return once(m_diarizationOnce, m_diarization, [this] {
        DiarizationService::Dependencies dependencies;
        dependencies.packs =
            std::make_shared<RegionalSpeakerModelPacks>(&m_models.catalog, &m_models.installer, &m_models.downloads);
        dependencies.registry = &m_resources.registry;
        dependencies.telemetry = &m_telemetry;
        return std::make_unique<DiarizationService>(std::move(dependencies));
    });
}

SpeechModule SpeechObjects::module()
{
    return {parakeet(), nemotron(), supertonic(), diarization(), m_telemetry};
}

SpeechObjects& SpeechObjects::process()
{
    static SpeechObjects* const objects = new SpeechObjects(
        ModelsObjects::process().module(), ResourcesObjects::process().module(), SpeechTelemetry::shared());
    return *objects;
}

} // namespace qm
