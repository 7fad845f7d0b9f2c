// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveRolePreparation.h"

#include "CancellableGigaAMLoad.h"

#include "base/CancellationError.h"
#include "base/MainThreadCallUnlessStopped.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/roles/TranscriptionControl.h"
#include "llm/BuiltinModel.h"
#include "llm/CarriedFailureCause.h"
#include "llm/MLXEngine.h"
#include "services/media/CausedFailureOf.h"
#include "services/transcription/TranscriptionStatus.h"
#include "speech/gigaam/GigaAMEngine.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/nemotron/StreamingAsrError.h"
#include "speech/voice/SupertonicTTS.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace qm {

namespace {

RolePreparation::Outcome failed(CausedFailure failure)
{
    return {false, std::move(failure)};
}

// Runs `call` on the main thread, where the engines take their calls and
// publish their state, and returns its result; none when `stop` comes first,
// no application runs the call or the call throws. The pool this runs on may
// be drained by the main thread, which the stop then ends the wait for.
template <typename T>
std::optional<T> resultOnMainThread(std::function<T()> call, std::stop_token stop)
{
    try {
        return callOnMainThreadUnlessStopped<T>(std::move(call), std::move(stop));
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

LiveRolePreparation::LiveRolePreparation(TranscriptionStatus& transcription, TranscriptionControl& transcriber,
                                         NemotronStreamEngine& nemotron, SupertonicTTS& voice,
                                         MLXEngine* languageModel)
    : m_transcription(transcription), m_transcriber(transcriber), m_nemotron(nemotron), m_voice(voice)
    , m_languageModel(languageModel)
{
}

RoleEngineReadings LiveRolePreparation::readings() const
{
    QM_EXPECT_MAIN_THREAD();
    RoleEngineReadings readings;
    readings.whisperReady = m_transcription.whisperReady();
    readings.whisperModel = m_transcription.currentModel();
    readings.voiceLoaded = m_voice.isLoaded();
    readings.nemotronReady = m_nemotron.isVerifiedByInventory();
    if (m_languageModel) {
        if (const std::optional<BuiltinModel> loaded = m_languageModel->loadedModel())
            readings.loadedLanguageModel = BuiltinModels::id(*loaded);
    }
    return readings;
}

std::optional<QString> LiveRolePreparation::liveSpeechUnavailableReason() const
{
    // The streaming recogniser's models need a neural engine this platform lacks.
    return StreamingAsrError::requiresAppleSilicon().localizedDescription();
}

RolePreparation::Outcome LiveRolePreparation::prepare(const RolePreparationRequest& request,
                                                      const std::function<void(const QString&)>& note,
                                                      std::stop_token stop)
{
    using Engine = RolePreparationRequest::Engine;
    switch (request.engine) {
    case Engine::whisper: return prepareWhisper(request.model, note, stop);
    case Engine::gigaAM: return prepareGigaAM(note, stop);
    case Engine::liveSpeech:
        return m_nemotron.loadSharedModels(true, note) ? Outcome{} : failed({});
    case Engine::languageModel: return prepareLanguageModel(request.model, note, stop);
    case Engine::neuralVoice: return prepareVoice(request.model, stop);
    case Engine::nothing: return {};
    }
    return {};
}

// The engine's own sentence for a refusal; the user asked, so it may download.
RolePreparation::Outcome LiveRolePreparation::prepareLanguageModel(const QString& model,
                                                                   const std::function<void(const QString&)>& note,
                                                                   std::stop_token stop)
{
    if (!m_languageModel)
        return failed({localizedFromDefaults(QStringLiteral("This local AI model is not available on this platform.")),
                       std::nullopt});
    // The engine admits work on the main thread; this runs on a pool thread.
    MLXEngine* engine = m_languageModel;
    std::function<void(const QString&)> status = note;
    const std::optional<QFuture<void>> prepared = resultOnMainThread<QFuture<void>>(
        [engine, model, status, stop] { return engine->prepareModel(BuiltinModels::resolve(model), status, stop); },
        stop);
    if (!prepared)
        return failed({});
    try {
        // The engine's work ends at the same stop.
        QFuture<void> running = *prepared;
        running.waitForFinished();
        return {};
    } catch (const CancellationError&) {
        return failed({});
    } catch (const std::exception& error) {
        // The cause the engine's error carries, or the one its words name.
        const QString words = QString::fromUtf8(error.what());
        return failed({words, carriedFailureCause(std::current_exception(), words)});
    }
}

// The voice's own message for what went wrong.
RolePreparation::Outcome LiveRolePreparation::prepareVoice(const QString& voiceID, std::stop_token stop)
{
    try {
        m_voice.prepare(voiceID, true, stop);
        return {};
    } catch (const std::exception&) {
        return failed(causedFailureOf(std::current_exception()));
    }
}

RolePreparation::Outcome LiveRolePreparation::prepareGigaAM(const std::function<void(const QString&)>& note,
                                                            std::stop_token stop)
{
    return loadGigaAMCancellably(GigaAMEngine::russian(), note, stop) ? Outcome{} : failed({});
}

RolePreparation::Outcome LiveRolePreparation::prepareWhisper(const QString& model,
                                                             const std::function<void(const QString&)>& note,
                                                             std::stop_token stop)
{
    m_transcriber.loadModel(model, false, true, note, stop);
    // The service publishes its outcome on the main thread.
    TranscriptionStatus* transcription = &m_transcription;
    const std::optional<Outcome> outcome = resultOnMainThread<Outcome>(
        [transcription] {
            return transcription->whisperReady() ? Outcome{} : failed(transcription->engineNoteFailure());
        },
        stop);
    // A stop ends the preparation quietly; its outcome is not shown.
    return outcome.value_or(failed({}));
}

} // namespace qm
