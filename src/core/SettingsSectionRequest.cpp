// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SettingsSectionRequest.h"

#include "core/MenuBarNotifications.h"

#include <QSet>
#include <QVariantMap>

namespace qm {

namespace {

QSet<QString>& availableSections()
{
    static QSet<QString> sections;
    return sections;
}

} // namespace

void requestSettingsSection(const QString& section)
{
    emit MenuBarNotifications::shared().ostrelSettingsSection(
        QVariantMap{{QString::fromLatin1(MenuBarNotifications::sectionKey), section}});
}

bool isSettingsSectionAvailable(const QString& section)
{
    return availableSections().contains(section);
}

void setSettingsSectionAvailable(const QString& section)
{
    availableSections().insert(section);
}

} // namespace qm
