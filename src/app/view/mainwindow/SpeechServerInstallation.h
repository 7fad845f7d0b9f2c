// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"

#include <QString>

#include <set>

namespace qm {

// What is installed of the optional local speech server: whether its runtime
// folder holds a verified runtime, and which of its four selectable model
// packs are installed with a verified receipt. Finding it out reads the disk.
struct SpeechServerInstallation {
    // The recognition packs of the "live" and "quality" modes and the voice
    // packs of the "fast" and "studio" modes.
    enum class Pack { recognitionLive, recognitionQuality, voiceFast, voiceStudio };

    bool runtimeVerified = false;
    std::set<Pack> installedPacks;

    friend bool operator==(const SpeechServerInstallation&, const SpeechServerInstallation&) = default;

    // The pack a role runs on: speech recognition takes the larger pack only
    // when `asrMode` is exactly "quality", every other role is the voice and
    // takes the larger pack only when `ttsMode` is exactly "studio".
    static Pack selectedPack(AdaptiveModelRole role, const QString& asrMode, const QString& ttsMode);
    // Whether `role` could run on the installed server with the given modes.
    bool canRun(AdaptiveModelRole role, const QString& asrMode, const QString& ttsMode) const;

    // Looks at the runtime folder of the installed server and at the four
    // packs in their default locations. Blocking: call it off the main thread.
    static SpeechServerInstallation probe();
};

} // namespace qm
