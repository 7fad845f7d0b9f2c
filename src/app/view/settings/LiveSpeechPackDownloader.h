// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpeechPackDownloader.h"
#include "speech/server/QwenSpeechPackLookup.h"

namespace qm {

// The speech packs through the regional model distribution: on disk when the
// install receipt still vouches for the pack; provisioning installs the
// released pack. Made on the main thread (it takes the process-wide catalogue
// and installer there).
class LiveSpeechPackDownloader final : public SpeechPackDownloader {
public:
    LiveSpeechPackDownloader();

    bool isDownloaded(const Artifact& artifact) override;
    QwenSpeechRegionalProvisioningOutcome provision(const Artifact& artifact, const Progress& progress,
                                                   std::stop_token token) override;

private:
    QwenSpeechPackLookup& m_packs;
};

} // namespace qm
