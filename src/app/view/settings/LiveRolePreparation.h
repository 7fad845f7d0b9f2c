// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RolePreparation.h"

namespace qm {

class MLXEngine;
class NemotronStreamEngine;
class SupertonicTTS;
class TranscriptionControl;
class TranscriptionStatus;

// The role preparation over this build's engines: the Whisper-family model of
// the transcription service, the speech area's streaming recogniser and neural
// voice, the process-wide GigaAM and the language-model engine (llama.cpp).
// This platform has no speech server, so its readings stay false; without an
// engine, preparing the language model fails with the engine's sentence.
class LiveRolePreparation final : public RolePreparation {
public:
    // The services and engines must outlive this object.
    LiveRolePreparation(TranscriptionStatus& transcription, TranscriptionControl& transcriber,
                        NemotronStreamEngine& nemotron, SupertonicTTS& voice, MLXEngine* languageModel = nullptr);

    RoleEngineReadings readings() const override;
    std::optional<QString> liveSpeechUnavailableReason() const override;
    Outcome prepare(const RolePreparationRequest& request, const std::function<void(const QString&)>& note,
                    std::stop_token stop) override;

private:
    Outcome prepareGigaAM(const std::function<void(const QString&)>& note, std::stop_token stop);
    Outcome prepareLanguageModel(const QString& model, const std::function<void(const QString&)>& note,
                                 std::stop_token stop);
    Outcome prepareVoice(const QString& voiceID, std::stop_token stop);
    Outcome prepareWhisper(const QString& model, const std::function<void(const QString&)>& note,
                           std::stop_token stop);

    TranscriptionStatus& m_transcription;
    TranscriptionControl& m_transcriber;
    NemotronStreamEngine& m_nemotron;
    SupertonicTTS& m_voice;
    MLXEngine* m_languageModel;
};

} // namespace qm
