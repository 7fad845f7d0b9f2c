// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QVariantMap>

namespace qm {

// The process-wide notifier of the menu-bar notifications. Each signal carries
// the notification's user info (empty for most). The menu-bar item emits only
// the first two; other subsystems emit the rest; the main window subscribes to
// all six. Main thread.
class MenuBarNotifications : public QObject {
    Q_OBJECT
public:
    // The application's notifier, which its composition roots hand on; tests
    // make their own to see what was posted.
    static MenuBarNotifications& shared();
    MenuBarNotifications() = default;

    // The user-info key of `ostrelSettingsSection`: the settings section's raw value.
    static constexpr const char* sectionKey = "section";
    // Its optional key of the place in that section's pane to show ("assistant").
    static constexpr const char* placeKey = "place";

signals:
    void ostrelOpenHistory(const QVariantMap& userInfo);
    void ostrelOpenSettings(const QVariantMap& userInfo);
    void ostrelOpenAssistant(const QVariantMap& userInfo);
    void ostrelOpenActivity(const QVariantMap& userInfo);
    void ostrelAddFiles(const QVariantMap& userInfo);
    void ostrelSettingsSection(const QVariantMap& userInfo);
};

} // namespace qm
