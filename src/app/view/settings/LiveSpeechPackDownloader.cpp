// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveSpeechPackDownloader.h"

#include "base/Clock.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"
#include "platform/UserDefaults.h"
#include "speech/server/SpeechTelemetry.h"

#include <QLocale>

namespace qm {

namespace {

// The region of the user's locale, which picks the nearest mirrors.
std::optional<QString> systemRegion()
{
    const QLocale::Territory territory = QLocale::system().territory();
    return territory == QLocale::AnyTerritory ? std::nullopt : std::optional(QLocale::territoryToCode(territory));
}

} // namespace

LiveSpeechPackDownloader::LiveSpeechPackDownloader()
    : m_packs({RegionalModelCatalog::shared(), RegionalInstallFlights::shared(), UserDefaults::standard(),
               SpeechTelemetry::shared(), Clock::system(), systemRegion()})
{
}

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
