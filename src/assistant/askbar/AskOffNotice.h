// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>

#include <functional>

class QMessageBox;

namespace qm {

class MenuBarNotifications;

// The "Ask is off" notice: the Ask panel was asked for while the assistant is
// switched off. Its first button brings the main window forward with the
// models settings; Cancel and Escape close it. One notice at a time; showing
// it again raises the open one. It never blocks the caller. Main thread only.
class AskOffNotice {
public:
    // What "Open Models & Quality" does before the settings are asked for,
    // and where it asks for them; `notifications` outlives the notice.
    AskOffNotice(std::function<void()> bringMainWindowToFront, MenuBarNotifications& notifications);
    ~AskOffNotice();

    void show();

private:
    void openModelsSettings();

    std::function<void()> m_bringMainWindowToFront;
    MenuBarNotifications& m_notifications;
    QPointer<QMessageBox> m_box;
};

} // namespace qm
