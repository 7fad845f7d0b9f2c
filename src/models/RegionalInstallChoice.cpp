// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/RegionalInstallChoice.h"

#include "core/settings/SettingsKeys.h"

#include <QLocale>

namespace qm::regional {

// Reads the two inputs to the choice of a download region: the user's stored preference and the
// system locale's territory.
RegionalModelDistribution::RegionPreference regionPreference()
{
    const QString raw = SettingsKeys::modelDownloadRegionRaw.read();
    return RegionalModelDistribution::regionPreference(raw).value_or(
        RegionalModelDistribution::RegionPreference::automatic);
}

std::optional<QString> localeRegionCode()
{
    const QLocale locale = QLocale::system();
    // Checked first so that an unspecified territory gives no value instead of a code callers
    // might take for a region.
    if (locale.territory() == QLocale::AnyTerritory)
        return std::nullopt;
    return QLocale::territoryToCode(locale.territory());
}

} // namespace qm::regional
