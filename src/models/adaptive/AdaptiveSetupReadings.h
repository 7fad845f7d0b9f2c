// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/LinuxEngineAvailability.h"
#include "models/adaptive/MacHardwareSnapshot.h"

#include <QString>

#include <optional>

namespace qm {

// What the live adaptive setup reads of this computer, one question per
// call: the hardware, which engines this build can run, and which model
// files are on disk and verified. Every answer reads the disk again (some
// hash whole files), so call it from a worker thread; none of them fails
// except the hardware scan. Tests give their own answers.
class AdaptiveSetupReadings {
public:
    virtual ~AdaptiveSetupReadings() = default;

    // Throws when the hardware cannot be read (free disk included).
    virtual MacHardwareSnapshot scanHardware() = 0;
    // The facts that decide which engines run here.
    virtual LinuxEngineAvailability::Facts engineFacts() = 0;

    // The system recogniser's inventory: its English model is installed.
    virtual bool isSystemSpeechInstalled() = 0;
    // A Whisper-family model's pack is installed and verified.
    virtual bool isWhisperModelInstalled(const QString& modelName) = 0;
    // The CTC speech model's pinned files verify in its folder.
    virtual bool gigaAMFilesVerified() = 0;
    // The local voice's engine files and the voice's style verify.
    virtual bool supertonicVoiceFilesVerified(const QString& voiceID) = 0;
    // The built-in language model's pack is installed and its receipt vouches for it.
    virtual bool isBuiltinModelCached(const QString& preferenceValue) = 0;
    // The speech server's voice pack (the large or the small one) is installed
    // and its receipt vouches for it.
    virtual bool isQwenVoicePackInstalled(bool largeModel) = 0;

    // Every file of the streaming speech model is present (no hashing).
    virtual bool hasNemotronFiles() = 0;
    // The streaming speech model's verified installation folder, if any.
    virtual std::optional<QString> nemotronVerifiedDirectory() = 0;
    // The speech server's private runtime carries its verified marker.
    virtual bool isQwenRuntimeVerified() = 0;
};

} // namespace qm
