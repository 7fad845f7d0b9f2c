// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveSetupReadings.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>

namespace qm::test {

// A computer the test describes: its hardware (or a failing hardware scan),
// the engine facts and which model files are on disk. Counts the hardware
// scans; `beforeHardwareScan` runs first in each.
class FakeAdaptiveSetupReadings final : public AdaptiveSetupReadings {
public:
    MacHardwareSnapshot scanHardware() override
    {
        // Counted before the hook and the failure, so a scan that throws counts as well.
        ++hardwareScans;
        if (beforeHardwareScan)
            beforeHardwareScan();
        // Looked at after the hook, so `beforeHardwareScan` can still set the failure, or the
        // hardware, for the very scan it runs in.
        if (hardwareFailure)
            throw std::runtime_error(hardwareFailure->toStdString());
        return hardware;
    }
    LinuxEngineAvailability::Facts engineFacts() override { return facts; }
    bool isSystemSpeechInstalled() override { return systemSpeechInstalled; }
    // An exact, case-sensitive match, as for the voices and language models below: the test must
    // insert the name just as the caller passes it.
    bool isWhisperModelInstalled(const QString& modelName) override { return whisperModels.contains(modelName); }
    bool gigaAMFilesVerified() override { return gigaAMVerified; }
    bool supertonicVoiceFilesVerified(const QString& voiceID) override { return supertonicVoices.contains(voiceID); }
    bool isBuiltinModelCached(const QString& preferenceValue) override
    {
        return cachedLanguageModels.contains(preferenceValue);
    }
    bool isQwenVoicePackInstalled(bool largeModel) override
    {
        return largeModel ? qwenLargeVoicePack : qwenSmallVoicePack;
    }
    bool hasNemotronFiles() override { return nemotronFiles; }
    // Independent of `nemotronFiles`: a test can describe files that are on disk with no verified
    // directory, or the reverse.
    std::optional<QString> nemotronVerifiedDirectory() override { return nemotronDirectory; }
    bool isQwenRuntimeVerified() override { return qwenRuntimeVerified; }

    MacHardwareSnapshot hardware;
    std::optional<QString> hardwareFailure;
    std::function<void()> beforeHardwareScan;
    // Atomic, so a test may read the count while a scan runs on another thread. The other members
    // are plain and have to be set before such a scan starts.
    std::atomic_int hardwareScans{0};
    LinuxEngineAvailability::Facts facts;
    bool systemSpeechInstalled = false;
    QSet<QString> whisperModels;
    bool gigaAMVerified = false;
    QSet<QString> supertonicVoices;
    QSet<QString> cachedLanguageModels;
    bool qwenSmallVoicePack = false;
    bool qwenLargeVoicePack = false;
    bool nemotronFiles = false;
    // No value means that no directory is recorded as verified, which is the starting state, as
    // the flags start false and the sets empty.
    std::optional<QString> nemotronDirectory;
    bool qwenRuntimeVerified = false;
};

} // namespace qm::test
