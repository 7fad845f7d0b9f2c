// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/server/MLXAudioServerStatus.h"

#include <QString>

#include <functional>

namespace qm {

// What the Listen & Ask pane asks the local speech server each time it is
// shown: whether the chosen recognition and voice packs are installed, the
// three sides' readiness and whether the speech runtime is installed and
// verified. Every call blocks on disk or the network and runs on a worker.
struct SpeechPackProbe {
    struct Results {
        bool recognitionInstalled = false;
        bool voiceInstalled = false;
        MLXAudioServerStatus speech = MLXAudioServerStatus::disabled();
        MLXAudioServerStatus voice = MLXAudioServerStatus::disabled();
        MLXAudioServerStatus clone = MLXAudioServerStatus::disabled();
        bool runtimeVerified = false;
    };

    // By "speech.qwen.asrMode" and "speech.qwen.ttsMode".
    std::function<bool(const QString& asrMode)> recognitionInstalled;
    std::function<bool(const QString& ttsMode)> voiceInstalled;
    std::function<MLXAudioServerStatus()> speechStatus;
    std::function<MLXAudioServerStatus()> voiceStatus;
    std::function<MLXAudioServerStatus()> cloneStatus;
    std::function<bool()> runtimeVerified;

    bool isEmpty() const { return !speechStatus; }
    // The five server calls at once, each on a thread of its own, then the
    // runtime check; returns once all have answered. Worker thread.
    Results run(const QString& asrMode, const QString& ttsMode) const;
};

} // namespace qm
