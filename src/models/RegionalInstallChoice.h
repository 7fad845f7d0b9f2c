// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalModelDistribution.h"

#include <QString>

#include <optional>

namespace qm::regional {

// Where a pack install of the regional model store should come from, as the
// user set it in "net.modelDownloadRegion"; any unknown text counts as
// automatic.
RegionalModelDistribution::RegionPreference regionPreference();
// The region of the system locale, none when it names no territory.
std::optional<QString> localeRegionCode();

} // namespace qm::regional
