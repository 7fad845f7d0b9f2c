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
    requestSettingsSection(section, QString());
}

void requestSettingsSection(const QString& section, const QString& place)
{
    QVariantMap userInfo{{QString::fromLatin1(MenuBarNotifications::sectionKey), section}};
    if (!place.isEmpty())
        userInfo.insert(QString::fromLatin1(MenuBarNotifications::placeKey), place);
    emit MenuBarNotifications::shared().ostrelSettingsSection(userInfo);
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
