// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/view/ModelDownloadRoleLabel.h"

#include "models/ModelDownloadCenter.h"

namespace qm {

QString modelDownloadRoleLabel(const QString& id, const QString& displayName)
{
    return modelDownloadCategory(id, displayName);
}

} // namespace qm
