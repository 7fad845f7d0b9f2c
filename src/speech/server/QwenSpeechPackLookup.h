// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalInstallFlights.h"
#include "speech/server/QwenSpeechRegionalProvisioningOutcome.h"
#include "speech/server/SpeechPackDirectoryLookup.h"

#include <optional>
#include <stop_token>

namespace qm {

class Clock;
class RegionalModelCatalog;
class SpeechTelemetry;
class UserDefaults;

// Finds the pinned speech packs that the regional model distribution installed,
// and installs them on the user's behalf. Keeps no state: every call asks the
// catalog and its downloader afresh. Every call reads the disk (and
// provisioning the network): call it from a worker thread.
class QwenSpeechPackLookup final : public SpeechPackDirectoryLookup {
public:
    using Artifact = SpeechModelPackManifest::Artifact;

    struct Dependencies {
        const RegionalModelCatalog& catalog;
        RegionalInstallFlights& installer;
        const UserDefaults& defaults;
        SpeechTelemetry& telemetry;
        Clock& clock;
        // The region of the user's locale ("RU"), when it has one.
        std::optional<QString> localeRegionCode;
    };

    explicit QwenSpeechPackLookup(Dependencies dependencies);

    // The lookup the speech area's composition root made, over its catalogue,
    // install flights and telemetry, the standard defaults, the system clock
    // and the region of the system locale.
    static QwenSpeechPackLookup& shared();

    // The released pack's verified (or fully re-verified) install directory.
    // Throws the catalog's errors, or QwenSpeechSidecarError::
    // regionalPackNotInstalled when no released pack is installed. Never downloads.
    QString installedVerifiedPackDirectory(const Artifact& artifact) const override;
    // The same judgement with packs released for upstream fetching only
    // accepted too; every failure gives false.
    bool installedPackDirectories(const Artifact& artifact) const;
    // The install receipt still vouches for the pack (no hashing). The two
    // folders default to the application's models root and built-in manifest.
    static bool installedVerifiedPack(const Artifact& artifact, const std::optional<QString>& modelsRoot = std::nullopt,
                                      const std::optional<QString>& manifestFile = std::nullopt);
    // Installs the released pack (or adopts one already there), recording the
    // download's usage events. No released pack is an outcome, not an error.
    // Throws the catalog's or the installer's error (CancellationError too).
    QwenSpeechRegionalProvisioningOutcome provisionSpeechPack(const Artifact& artifact,
                                                             const RegionalInstallFlights::ProgressHandler& progress,
                                                             std::stop_token token = {});

    // `bytes` over `seconds`, rounded; 0 when nothing was transferred or the
    // time rounds to 0.0 s.
    static double bytesPerSecond(qint64 bytes, double seconds);
    // Rounded to one decimal place, halves away from zero.
    static double roundedSeconds(double seconds);

private:
    Dependencies m_deps;
};

} // namespace qm
