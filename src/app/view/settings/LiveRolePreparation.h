// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RolePreparation.h"

namespace qm {

class TranscriptionStatus;
class WhisperModelLoader;

// The role preparation over this build's engines: the Whisper-family model of
// the transcription service, the process-wide GigaAM, streaming recogniser and
// neural voice. This platform has no built-in language-model engine and no
// speech server, so preparing the language model fails with the engine's
// reason and the speech server's readings stay false.
class LiveRolePreparation final : public RolePreparation {
public:
    // `transcription` and `whisperModels` must outlive this object.
    LiveRolePreparation(TranscriptionStatus& transcription, WhisperModelLoader& whisperModels);

    RoleEngineReadings readings() const override;
    std::optional<QString> liveSpeechUnavailableReason() const override;
    Outcome prepare(const RolePreparationRequest& request, const std::function<void(const QString&)>& note,
                    std::stop_token stop) override;

private:
    Outcome prepareGigaAM(const std::function<void(const QString&)>& note, std::stop_token stop);
    Outcome prepareWhisper(const QString& model, const std::function<void(const QString&)>& note,
                           std::stop_token stop);

    TranscriptionStatus& m_transcription;
    WhisperModelLoader& m_whisperModels;
};

} // namespace qm
