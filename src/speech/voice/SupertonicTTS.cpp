// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicTTS.h"

#include "base/CancellationError.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalWorkerLoadTransaction.h"
#include "resources/UseLease.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"

#include <utility>

namespace qm {
namespace {

SupertonicTTS::Dependencies withDefaults(SupertonicTTS::Dependencies dependencies)
{
    if (!dependencies.upstream)
        dependencies.upstream = std::make_unique<SupertonicUpstreamPack>();
    return dependencies;
}

} // namespace

SupertonicTTS::SupertonicTTS() : SupertonicTTS(Dependencies{}) {}

SupertonicTTS::SupertonicTTS(Dependencies dependencies)
    : m_dependencies(withDefaults(std::move(dependencies))),
      m_resolver(*m_dependencies.upstream, m_dependencies.regional)
{
}

SupertonicTTS::~SupertonicTTS() = default;

LocalEngineResourceRegistry& SupertonicTTS::registry() const
{
    return m_dependencies.registry ? *m_dependencies.registry : LocalEngineResourceRegistry::shared();
}

LocalWorkerDescriptor SupertonicTTS::descriptor()
{
    LocalWorkerDescriptor descriptor;
    descriptor.id = workerID;
    descriptor.capability = LocalCapability::voice;
    descriptor.ownership = LocalWorkerOwnership::inProcess;
    descriptor.footprint = LocalResourceFootprint{520'000'000, 820'000'000, 0, 0};
    descriptor.retention = LocalWorkerRetention::interactiveWarm;
    descriptor.unload = [this] {
        m_inferenceLane.barrier();
        unloadModel();
        return true;
    };
    return descriptor;
}

SupertonicState SupertonicTTS::state() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

void SupertonicTTS::setStateObserver(std::function<void(SupertonicState)> observer)
{
    std::lock_guard lock(m_lock);
    m_observer = std::move(observer);
}

std::optional<QString> SupertonicTTS::loadedVoiceID() const
{
    std::lock_guard lock(m_lock);
    return m_loadedVoiceID;
}

bool SupertonicTTS::isLoaded() const
{
    std::lock_guard lock(m_lock);
    return m_engine != nullptr;
}

void SupertonicTTS::setState(SupertonicState state)
{
    std::function<void(SupertonicState)> observer;
    {
        std::lock_guard lock(m_lock);
        if (m_state == state)
            return;
        m_state = state;
        observer = m_observer;
    }
    if (observer)
        observer(state);
}

void SupertonicTTS::becomeReady()
{
    if (state() != SupertonicState::speaking)
        setState(SupertonicState::ready);
}

void SupertonicTTS::unloadModel()
{
    {
        std::lock_guard lock(m_lock);
        m_style.reset();
        m_loadedVoiceID.reset();
        m_engine.reset();
    }
    m_dependencies.upstream->forget();
    setState(SupertonicState::idle);
}

void SupertonicTTS::prepareVoice(const QString& voiceID, bool allowInstall, const QString& acceptedTermsVersion,
                                 std::stop_token token)
{
    if (!SupertonicTermsNotAccepted::isAccepted(acceptedTermsVersion))
        throw SupertonicTermsNotAccepted();
    if (loadedVoiceID() == voiceID && isLoaded()) {
        registry().coordinator().registerWorker(descriptor(), true);
        becomeReady();
        return;
    }
    // Installer reports show `downloading`; any failure before the model is
    // touched puts back the state the caller saw, so no progress is left
    // showing for work that ended.
    const SupertonicState before = state();
    ResolvedVoiceAssets assets;
    try {
        assets = m_resolver.resolve(
            voiceID, allowInstall, [this] { setState(SupertonicState::downloading); }, token);
    } catch (...) {
        setState(before);
        throw;
    }
    if (switchVoiceIfLoaded(voiceID, assets))
        return;
    loadFresh(voiceID, assets, before, token);
}

bool SupertonicTTS::switchVoiceIfLoaded(const QString& voiceID, const ResolvedVoiceAssets& assets)
{
    if (!isLoaded())
        return false;
    if (loadedVoiceID() != voiceID) {
        LocalResourceCoordinator& coordinator = registry().coordinator();
        coordinator.registerWorker(descriptor(), true);
        const std::shared_ptr<UseLease> lease = coordinator.acquireUse(workerID, LocalResourceCoordinator::Workload::voice);
        LocalInferenceSerialLane::Hold hold(m_inferenceLane);
        // A style that cannot be read leaves the previous voice in place.
        VoiceStyle style = loadVoiceStyle({assets.voiceFile});
        std::lock_guard lock(m_lock);
        m_style = std::move(style);
        m_loadedVoiceID = voiceID;
    }
    becomeReady();
    return true;
}

void SupertonicTTS::loadFresh(const QString& voiceID, const ResolvedVoiceAssets& assets, SupertonicState before,
                              std::stop_token token)
{
    setState(SupertonicState::loading);
    std::shared_ptr<LocalWorkerLoadTransaction> transaction;
    try {
        transaction = registry().registerWorker(descriptor(), false, token);
        if (!transaction && !isLoaded()) {
            // The coordinator counts the worker as resident though no model is held.
            try {
                registry().coordinator().markUnloaded(workerID);
            } catch (...) {
            }
            transaction = registry().registerWorker(descriptor(), false, token);
        }
    } catch (...) {
        setState(before);
        throw;
    }
    LocalInferenceSerialLane::Hold hold(m_inferenceLane);
    try {
        std::unique_ptr<TextToSpeech> engine = TextToSpeech::load(assets.onnxDirectory);
        VoiceStyle style = loadVoiceStyle({assets.voiceFile});
        throwIfCancelled(token);
        {
            std::lock_guard lock(m_lock);
            m_engine = std::move(engine);
            m_style = std::move(style);
            m_loadedVoiceID = voiceID;
        }
        if (transaction)
            transaction->commit();
    } catch (...) {
        const bool attached = isLoaded();
        unloadModel();
        if (transaction)
            transaction->abort();
        if (attached) {
            try {
                registry().coordinator().markUnloaded(workerID);
            } catch (...) {
            }
        }
        throw;
    }
    becomeReady();
}

} // namespace qm
