// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantUnavailableModel.h"

#include "core/SettingsSectionRequest.h"

namespace qm {

void AssistantUnavailableModel::openModelsAndQuality()
{
    // The switch that turns the assistant on, not the top of the pane.
    requestSettingsSection(QStringLiteral("models"), QStringLiteral("assistant"));
}

} // namespace qm
