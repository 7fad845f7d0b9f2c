// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The engine settings in force, as one value.
struct AdaptiveCurrentEngineSelection {
    QString transcriptionEngineRaw;
    QString whisperModelRaw;
    QString askEngineRaw;
    QString builtinLLMModelRaw;
    bool assistantEnabled = false;
    QString ollamaHost;
    QString ollamaModelRaw;
    QString ttsEngineRaw;
    QString supertonicVoiceID;
    QString qwenASRModeRaw;
    QString qwenTTSModeRaw;

    bool operator==(const AdaptiveCurrentEngineSelection&) const = default;
};

} // namespace qm
