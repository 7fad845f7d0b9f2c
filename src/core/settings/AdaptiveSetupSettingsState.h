// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Every setting the adaptive setup may change, captured so a failed or
// cancelled install can be undone.
struct AdaptiveSetupSettingsState {
    qint64 schemaVersion = 0;
    bool installCompleted = false;
    QString hardwareFingerprint;
    QString tierRaw;
    qint64 contextTokens = 0;
    QString preferredASRModelRaw;
    QString preferredLLMModelRaw;
    QString preferredTTSModelRaw;
    bool asrManualOverride = false;
    bool llmManualOverride = false;
    bool ttsManualOverride = false;
    QString transcriptionEngineRaw;
    QString whisperModelRaw;
    QString askEngineRaw;
    QString builtinLLMModelRaw;
    QString ollamaModelRaw;
    QString ttsEngineRaw;
    bool assistantEnabled = false;
    bool qwenSpeechPackEnabled = false;
    QString qwenASRModeRaw;
    QString qwenTTSModeRaw;

    bool operator==(const AdaptiveSetupSettingsState&) const = default;
};

} // namespace qm
