// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveSpeechPackDownloader.h"

namespace qm {

LiveSpeechPackDownloader::LiveSpeechPackDownloader(QwenSpeechPackLookup& packs) : m_packs(packs) {}

bool LiveSpeechPackDownloader::isDownloaded(const Artifact& artifact)
{
    return QwenSpeechPackLookup::installedVerifiedPack(artifact);
}

QwenSpeechRegionalProvisioningOutcome LiveSpeechPackDownloader::provision(const Artifact& artifact,
                                                                         const Progress& progress, std::stop_token token)
{
    return m_packs.provisionSpeechPack(artifact, progress, token);
}

} // namespace qm
