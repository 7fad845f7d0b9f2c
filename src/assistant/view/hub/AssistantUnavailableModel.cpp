// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantUnavailableModel.h"

#include "core/SettingsSectionRequest.h"

namespace qm {

void AssistantUnavailableModel::openModelsAndQuality()
{
    requestSettingsSection(QStringLiteral("models"));
}

} // namespace qm
