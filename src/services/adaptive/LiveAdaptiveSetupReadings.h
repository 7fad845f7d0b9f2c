// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveSetupReadings.h"

#include <optional>

namespace qm {

class NemotronStreamEngine;
class RegionalModelCatalog;

// This computer as the engines of this build find it: the hardware of the
// user's home volume, the system recogniser's installed English model, the
// packs of the regional distribution, the model-hub caches, the pinned files
// of the CTC model and of the local voice, the streaming model's folder and
// the speech server's runtime.
class LiveAdaptiveSetupReadings final : public AdaptiveSetupReadings {
public:
    // Empty folders read this machine's. The catalog and the streaming
    // engine (a main-thread object, made there by the wiring) are asked for
    // when a reading needs them; one left unset is a wiring fault
    // (std::logic_error).
    struct Options {
        QString homeFolder;
        QString systemSpeechModelFolder;
        const RegionalModelCatalog* catalog = nullptr;
        NemotronStreamEngine* streaming = nullptr;
        // The free disk the hardware scan reports; none: that of the home
        // folder's disk. A test's proposals then do not depend on the free
        // space of the computer it runs on.
        std::optional<qint64> freeDiskBytes;
    };

    explicit LiveAdaptiveSetupReadings(Options options);

    MacHardwareSnapshot scanHardware() override;
    LinuxEngineAvailability::Facts engineFacts() override;
    bool isSystemSpeechInstalled() override;
    // The catalog's manifest releases the Whisper packs of the pinned source.
    bool isWhisperReleased() const;
    // The catalog's manifest releases every built-in language model's GGUF pack.
    bool areLanguageModelsReleased() const;
    bool isWhisperModelInstalled(const QString& modelName) override;
    bool gigaAMFilesVerified() override;
    bool supertonicVoiceFilesVerified(const QString& voiceID) override;
    bool isBuiltinModelCached(const QString& preferenceValue) override;
    bool isQwenVoicePackInstalled(bool largeModel) override;
    bool hasNemotronFiles() override;
    std::optional<QString> nemotronVerifiedDirectory() override;
    bool isQwenRuntimeVerified() override;

private:
    const RegionalModelCatalog& catalog() const;
    NemotronStreamEngine& streaming() const;
    bool isSupertonicReleased() const;

    Options m_options;
};

} // namespace qm
