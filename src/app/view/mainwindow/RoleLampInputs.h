// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpeechServerInstallation.h"
#include "speech/server/QwenSpeechSidecarState.h"
#include "speech/voice/SupertonicState.h"

#include <QString>

#include <optional>

namespace qm {

class UserDefaults;

// Everything a model role's lamp reads besides the inventory line: the engine
// settings and the live state of the engines they select, gathered on the
// main thread at the moment the lamp is drawn.
struct RoleLampInputs {
    // Settings, read through their descriptors (defaults when absent).
    QString transcriptionEngineRaw; // "transcribe.engine"
    QString ttsEngineRaw;           // "tts.engine"
    bool speechServerEnabled = false; // "speech.qwen.enabled"
    QString speechServerASRMode;      // "speech.qwen.asrMode"
    QString speechServerTTSMode;      // "speech.qwen.ttsMode"

    // Live state.
    bool isLoadingSpeechModel = false;       // the transcription service prepares its model
    bool isLanguageModelDownloading = false; // the language-model engine downloads its model
    SupertonicState supertonic = SupertonicState::idle;
    QwenSpeechSidecarState::Case speechServer = QwenSpeechSidecarState::Case::notRequested;
    // The cached answer of the speech server's installation check; none
    // while the check has not answered yet.
    std::optional<SpeechServerInstallation> speechServerInstallation;

    // The settings fields read from `defaults`; the live fields keep their defaults.
    static RoleLampInputs fromSettings(const UserDefaults& defaults);
};

} // namespace qm
