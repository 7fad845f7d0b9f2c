// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/BuiltinModel.h"
#include "models/adaptive/AdaptiveModelID.h"
#include "models/adaptive/AdaptiveSetupPlan.h"
#include "models/adaptive/MacHardwareSnapshot.h"
#include "speech/server/QwenSpeechSidecarState.h"
#include "speech/voice/SupertonicState.h"

#include <QString>

#include <optional>

namespace qm {

// Everything the model inventory reads, taken at one moment from the live
// objects and the settings: the inventory's texts are a function of these
// values alone.
struct ModelInventoryReadings {
    // The adaptive setup.
    bool hasVerifiedInventory = false;
    std::optional<MacHardwareSnapshot> hardware;
    std::optional<AdaptiveSetupPlan> plan;
    AdaptiveModelIDs installedModelIDsAtLastScan;
    // Whether the system recogniser can transcribe here (it takes the jobs
    // of a Whisper-family model that is not on disk); none until the
    // engines have answered.
    std::optional<bool> systemRecogniserRuns;

    // The transcription service the caller named, when it named one.
    struct Transcription {
        QString currentModel;
        bool whisperReady = false;
    };
    std::optional<Transcription> transcription;

    // The language-model engine: the model it holds in memory.
    std::optional<BuiltinModel> loadedModel;
    // The local speech server, the local voice and the streaming recogniser.
    QwenSpeechSidecarState::Case speechServer = QwenSpeechSidecarState::Case::notRequested;
    SupertonicState voice = SupertonicState::idle;
    QString voiceErrorMessage;
    bool streamingModelInstalled = false;

    // The settings, as stored.
    QString transcriptionEngineRaw;   // "transcribe.engine"
    QString whisperModelRaw;          // "transcribe.whisperModel"
    bool autoRouteRussian = false;    // "transcribe.autoRouteRussian"
    QString dictationLanguageRaw;     // "dictation.language.choice"
    QString languageRaw;              // "language.choice"
    bool assistantEnabled = false;    // "assistant.enabled"
    QString builtinModelRaw;          // "llm.builtinModel"
    QString autonomyRaw;              // "assistant.autonomy"
    QString ttsEngineRaw;             // "tts.engine"
    QString supertonicVoiceID;        // "F1" ... "M5"
};

} // namespace qm
