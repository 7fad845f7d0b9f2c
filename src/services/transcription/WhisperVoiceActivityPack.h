// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalModelDistribution.h"

#include <QString>

#include <optional>
#include <stop_token>

namespace qm {

class RegionalInstallFlights;
class RegionalModelCatalog;

// The Silero voice activity model the Whisper-family engine uses on long
// files: its pack comes from the source "whisper-model-pins" names under
// "voiceActivity" and is installed beside a Whisper model, verified like it.
// Without it files still transcribe, so nothing here fails a preparation.
class WhisperVoiceActivityPack {
public:
    struct Source {
        QString repository;
        QString revision;
        QString file;
    };

    // The bundled source; none when the configuration leaves it out.
    static std::optional<Source> bundledSource();

    // The installed, verified model file, or none (not released, not
    // installed, or a manifest that cannot be read). Reads receipts only.
    static std::optional<QString> installedFile(const RegionalModelCatalog& catalog);

    // Installs the pack when the manifest releases it and it is not installed
    // yet. Blocking; throws the installer's error or CancellationError.
    static void install(const RegionalModelCatalog& catalog, RegionalInstallFlights& installer,
                        RegionalModelDistribution::RegionPreference region,
                        const std::optional<QString>& localeRegionCode, std::stop_token token);
};

} // namespace qm
