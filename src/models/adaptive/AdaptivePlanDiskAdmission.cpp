// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveModelAdmission.h"

namespace qm {

// Byte counts become doubles because JSON numbers are doubles; the verdict of fits() is not
// written.
QJsonObject AdaptivePlanDiskAdmission::toJson() const
{
    return {{u"requiredFreeDiskBytes"_qs, double(requiredFreeDiskBytes)},
            {u"availableFreeDiskBytes"_qs, double(availableFreeDiskBytes)}};
}

} // namespace qm
