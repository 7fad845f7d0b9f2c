// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpeechPackDownloader.h"
#include "speech/server/QwenSpeechPackLookup.h"

namespace qm {

// The speech packs through the regional model distribution: on disk when the
// install receipt still vouches for the pack; provisioning installs the
// released pack through the speech area's pack lookup.
class LiveSpeechPackDownloader final : public SpeechPackDownloader {
public:
    // `packs` must outlive this object.
    explicit LiveSpeechPackDownloader(QwenSpeechPackLookup& packs);

    bool isDownloaded(const Artifact& artifact) override;
    QwenSpeechRegionalProvisioningOutcome provision(const Artifact& artifact, const Progress& progress,
                                                   std::stop_token token) override;

private:
    QwenSpeechPackLookup& m_packs;
};

} // namespace qm
