// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalInstallFlights.h"
#include "speech/server/QwenSpeechRegionalProvisioningOutcome.h"
#include "speech/server/SpeechModelPackManifest.h"

#include <stop_token>

namespace qm {

// The pinned speech-server model packs as the models pane reaches them:
// whether one is on disk and verified, and provisioning one from the regional
// model distribution.
class SpeechPackDownloader {
public:
    using Artifact = SpeechModelPackManifest::Artifact;
    using Progress = RegionalInstallFlights::ProgressHandler;

    virtual ~SpeechPackDownloader() = default;

    // Whether the pack is installed and its receipt still vouches for it.
    // Reads the disk: worker thread only.
    virtual bool isDownloaded(const Artifact& artifact) = 0;
    // Installs the released pack (or adopts one already there); no released
    // pack is an outcome, not an error. `progress` may be called on any
    // thread. Throws the distribution's error when the download, the check or
    // the installation fails. Blocks: worker thread only.
    virtual QwenSpeechRegionalProvisioningOutcome provision(const Artifact& artifact, const Progress& progress,
                                                           std::stop_token token) = 0;
};

} // namespace qm
