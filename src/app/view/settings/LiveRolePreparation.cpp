// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveRolePreparation.h"

#include "CancellableGigaAMLoad.h"

#include "base/CancellationError.h"
#include "base/MainThreadWait.h"
#include "core/Localization.h"
#include "core/roles/TranscriptionControl.h"
#include "llm/BuiltinModel.h"
#include "llm/MLXEngine.h"
#include "services/transcription/TranscriptionStatus.h"
#include "speech/gigaam/GigaAMEngine.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/nemotron/StreamingAsrError.h"
#include "speech/voice/SupertonicTTS.h"

#include <exception>

namespace qm {

namespace {

RolePreparation::Outcome failed(QString description)
{
    return {false, std::move(description)};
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
        return failed(localizedFromDefaults(QStringLiteral("This local AI model is not available on this platform.")));
    // The engine admits work on the main thread; this runs on a pool thread.
    QFuture<void> prepared;
    runOnMainThreadAndWait([&] { prepared = m_languageModel->prepareModel(BuiltinModels::resolve(model), note, stop); });
    try {
        prepared.waitForFinished();
        return {};
    } catch (const CancellationError&) {
        return failed({});
    } catch (const std::exception& error) {
        return failed(QString::fromUtf8(error.what()));
    }
}

// The voice's own message for what went wrong.
RolePreparation::Outcome LiveRolePreparation::prepareVoice(const QString& voiceID, std::stop_token stop)
{
    try {
        m_voice.prepare(voiceID, true, stop);
        return {};
    } catch (const std::exception& error) {
        return failed(QString::fromUtf8(error.what()));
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
    Outcome outcome;
    runOnMainThreadAndWait([&] {
        if (!m_transcription.whisperReady())
            outcome = failed(m_transcription.engineNote());
    });
    return outcome;
}

} // namespace qm
