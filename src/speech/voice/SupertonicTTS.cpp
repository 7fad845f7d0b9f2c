// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicTTS.h"
#include "base/RequiredCollaborator.h"

#include "base/CancellationError.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalWorkerLoadTransaction.h"
#include "resources/UseLease.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qm {

LocalEngineResourceRegistry& SupertonicTTS::registry() const
{
    return requiredCollaborator(m_dependencies.registry, "SupertonicTTS", "registry");
}

SpeechTelemetry& SupertonicTTS::telemetry() const
{
    return requiredCollaborator(m_dependencies.telemetry, "SupertonicTTS", "telemetry");
}

LocalWorkerDescriptor SupertonicTTS::descriptor()
{
    LocalWorkerDescriptor descriptor;
    descriptor.id = workerID;
    descriptor.capability = LocalCapability::voice;
    descriptor.ownership = LocalWorkerOwnership::inProcess;
    descriptor.footprint = footprint;
    descriptor.retention = LocalWorkerRetention::interactiveWarm;
    descriptor.unload = [this] { return unloadForCoordinator(); };
    return descriptor;
}

SupertonicState SupertonicTTS::state() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

QString SupertonicTTS::errorMessage() const
{
    std::lock_guard lock(m_lock);
    return m_failure.message;
}

CausedFailure SupertonicTTS::lastFailure() const
{
    std::lock_guard lock(m_lock);
    return m_failure;
}

void SupertonicTTS::setStateObserver(StateObserver observer)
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

void SupertonicTTS::setState(SupertonicState state, const CausedFailure& failure)
{
    StateObserver observer;
    {
        std::lock_guard lock(m_lock);
        m_state = state;
        m_failure = state == SupertonicState::error ? failure : CausedFailure();
        observer = m_observer;
    }
    if (observer)
        observer(state, state == SupertonicState::error ? failure.message : QString());
}

bool SupertonicTTS::setStateFor(std::uint64_t generation, SupertonicState state,
                                std::initializer_list<SupertonicState> from, const CausedFailure& failure)
{
    StateObserver observer;
    {
        std::lock_guard lock(m_lock);
        if (generation != m_speechGeneration)
            return false;
        if (from.size() > 0 && std::find(from.begin(), from.end(), m_state) == from.end())
            return false;
        m_state = state;
        m_failure = state == SupertonicState::error ? failure : CausedFailure();
        observer = m_observer;
    }
    if (observer)
        observer(state, state == SupertonicState::error ? failure.message : QString());
    return true;
}

void SupertonicTTS::restoreState(SupertonicState state, const CausedFailure& failure)
{
    if (this->state() != state)
        setState(state, failure);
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
        // The reference only: the pending unload is usually the caller.
        m_pendingUnload.reset();
    }
    m_dependencies.upstream->forget();
    setState(SupertonicState::idle);
}

void SupertonicTTS::prepareVoice(const QString& voiceID, bool allowInstall, const QString& acceptedTermsVersion,
                                 std::stop_token token)
{
    try {
        runPreparation(voiceID, allowInstall, acceptedTermsVersion, token);
    } catch (...) {
        telemetry().recordSetupFailure(QString::fromLatin1(engineName), std::current_exception());
        throw;
    }
    telemetry().recordEngineState(QString::fromLatin1(engineName), QStringLiteral("ready"), std::nullopt);
}

void SupertonicTTS::runPreparation(const QString& voiceID, bool allowInstall, const QString& acceptedTermsVersion,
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
    const CausedFailure beforeFailure = lastFailure();
    ResolvedVoiceAssets assets;
    try {
        assets = m_resolver.resolve(
            voiceID, allowInstall, [this] { setState(SupertonicState::downloading); }, token);
    } catch (...) {
        restoreState(before, beforeFailure);
        throw;
    }
    if (switchVoiceIfLoaded(voiceID, assets))
        return;
    loadFresh(voiceID, assets, before, beforeFailure, token);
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
                              const CausedFailure& beforeFailure, std::stop_token token)
{
    setState(SupertonicState::loading);
    std::shared_ptr<LocalWorkerLoadTransaction> transaction;
    try {
        transaction = registry().registerWorker(descriptor(), false, token);
        if (!transaction && !isLoaded()) {
            // The coordinator counts the worker as resident though no model is held.
            markUnloaded();
            transaction = registry().registerWorker(descriptor(), false, token);
        }
    } catch (...) {
        restoreState(before, beforeFailure);
        throw;
    }
    LocalInferenceSerialLane::Hold hold(m_inferenceLane);
    const Clock::TimePoint start = m_clock.now();
    try {
        std::shared_ptr<TextToSpeech> engine = TextToSpeech::load(assets.onnxDirectory);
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
        if (attached)
            markUnloaded();
        throw;
    }
    recordPrepared(start, assets.source);
    becomeReady();
}

void SupertonicTTS::recordPrepared(Clock::TimePoint start, const QString& source)
{
    const double seconds = std::chrono::duration<double>(m_clock.now() - start).count();
    telemetry().record(QStringLiteral("model.prepare.finished"), {{QStringLiteral("seconds"), std::round(seconds * 10) / 10}},
                       {{QStringLiteral("model"), QStringLiteral("supertonic")},
                        {QStringLiteral("engine"), QStringLiteral("voice")},
                        {QStringLiteral("source"), source}});
}

} // namespace qm
