// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/RegionalMirrorConfiguration.h"

#include "models/RegionalModelDistribution.h"

namespace qm {

QStringList RegionalMirrorConfiguration::defaultObjectStorageHosts()
{
    // The same hosts the manifest's validation accepts for a mirror address.
    return RegionalModelDistribution::allowedObjectStorageHosts();
}

} // namespace qm
