// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SettingsSectionRequest.h"

#include "core/MenuBarNotifications.h"

#include <QVariantMap>

namespace qm {

void requestSettingsSection(const QString& section)
{
    emit MenuBarNotifications::shared().ostrelSettingsSection(
        QVariantMap{{QString::fromLatin1(MenuBarNotifications::sectionKey), section}});
}

} // namespace qm
