// SPDX-License-Identifier: GPL-3.0-or-later
// Requests from the tray item and other panes, posted on the process-wide
// notifier: each selects a section, and some first preselect a transcript, a
// settings pane or the assistant's draft. A missing or unusable value is
// ignored; the section is still selected.
#include "MainWindowModel.h"

#include "WindowNavigation.h"
#include "core/MenuBarNotifications.h"
#include "core/roles/AssistantChatControl.h"

#include <QVariantMap>

namespace qm {

namespace {

// The user-info value under `key` when it is text; values are used as they come.
std::optional<QString> textValue(const QVariantMap& userInfo, const QString& key)
{
    const auto found = userInfo.constFind(key);
    if (found == userInfo.constEnd() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

std::optional<SettingsSection> namedSection(const QVariantMap& userInfo)
{
    const auto raw = textValue(userInfo, QString::fromLatin1(MenuBarNotifications::sectionKey));
    return raw ? settingsSectionFromRawValue(*raw) : std::nullopt;
}

// The draft appended to the composer's text after a line feed, or in place of
// a composer holding only white space.
QString composedDraft(const QString& current, const QString& draft)
{
    if (current.trimmed().isEmpty())
        return draft;
    return current + QLatin1Char('\n') + draft;
}

} // namespace

void MainWindowModel::connectNotifications()
{
    if (!m_env.notifications)
        return;
    MenuBarNotifications& notifications = *m_env.notifications;
    connect(&notifications, &MenuBarNotifications::ostrelOpenHistory, this, [this](const QVariantMap& userInfo) {
        if (const auto id = textValue(userInfo, QStringLiteral("id"))) {
            const QUuid parsed(*id);
            if (!parsed.isNull())
                m_navigation->setHistoryInitialSelection(parsed);
        }
        m_navigation->setSelectedNav(QuillmarshNav::library);
    });
    // Both settings requests take the same path: with the settings section
    // already selected, selecting it again changes nothing, so a settings view
    // on screen only switches its pane.
    // The place is asked for last: the settings section's view model, which
    // takes it, is made when the section is first selected, and a place asked
    // for before would be lost (the pane opened at its top).
    const auto openSettings = [this](const QVariantMap& userInfo) {
        if (const auto section = namedSection(userInfo))
            m_navigation->setSettingsInitialSection(*section);
        m_navigation->setSelectedNav(QuillmarshNav::settings);
        if (const auto place = textValue(userInfo, QString::fromLatin1(MenuBarNotifications::placeKey)))
            emit settingsPlaceRequested(*place);
    };
    connect(&notifications, &MenuBarNotifications::ostrelOpenSettings, this, openSettings);
    connect(&notifications, &MenuBarNotifications::ostrelSettingsSection, this, openSettings);
    connect(&notifications, &MenuBarNotifications::ostrelOpenActivity, this,
            [this](const QVariantMap&) { m_navigation->setSelectedNav(QuillmarshNav::activity); });
    connect(&notifications, &MenuBarNotifications::ostrelOpenAssistant, this, [this](const QVariantMap& userInfo) {
        const auto draft = textValue(userInfo, QStringLiteral("draft"));
        if (draft && !draft->isEmpty() && m_env.assistant)
            m_env.assistant->setDraft(composedDraft(m_env.assistant->draft(), *draft));
        m_navigation->setSelectedNav(QuillmarshNav::home);
    });
}

} // namespace qm
