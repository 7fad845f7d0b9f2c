// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveRolePreparation.h"

#include "CancellableGigaAMLoad.h"

#include "base/MainThreadWait.h"
#include "core/Localization.h"
#include "services/transcription/TranscriptionStatus.h"
#include "services/transcription/WhisperModelLoader.h"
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

// The voice's own message for what went wrong.
RolePreparation::Outcome prepareVoice(const QString& voiceID, std::stop_token stop)
{
    try {
        SupertonicTTS::shared().prepare(voiceID, true, stop);
        return {};
    } catch (const std::exception& error) {
        return failed(QString::fromUtf8(error.what()));
    }
}

} // namespace

LiveRolePreparation::LiveRolePreparation(TranscriptionStatus& transcription, WhisperModelLoader& whisperModels)
    : m_transcription(transcription), m_whisperModels(whisperModels)
{
}

RoleEngineReadings LiveRolePreparation::readings() const
{
    RoleEngineReadings readings;
    readings.whisperReady = m_transcription.whisperReady();
    readings.whisperModel = m_transcription.currentModel();
    readings.voiceLoaded = SupertonicTTS::shared().isLoaded();
    readings.nemotronReady = NemotronStreamEngine::shared().isVerifiedByInventory();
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
        return NemotronStreamEngine::shared().loadSharedModels(true, note) ? Outcome{} : failed({});
    case Engine::languageModel:
        return failed(localizedFromDefaults(QStringLiteral("The local language model is not available on Linux yet.")));
    case Engine::neuralVoice: return prepareVoice(request.model, stop);
    case Engine::nothing: return {};
    }
    return {};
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
    m_whisperModels.loadModel(model, false, true, note, stop);
    // The service publishes its outcome on the main thread.
    Outcome outcome;
    runOnMainThreadAndWait([&] {
        if (!m_transcription.whisperReady())
            outcome = failed(m_transcription.engineNote());
    });
    return outcome;
}

} // namespace qm
