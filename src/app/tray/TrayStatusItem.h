// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/tray/MenuBarStatusItem.h"

#include <QPointer>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace qm {

// The status item on the desktop's tray (the system tray or a
// StatusNotifierItem host). Its menu is rebuilt from the controller's entries
// each time it is about to open; a click on the icon brings the main window
// forward, as reopening the application does.
class TrayStatusItem : public MenuBarStatusItem {
public:
    // `onActivated` runs on a click on the icon itself.
    TrayStatusItem(MenuBarController* controller, std::function<void()> onActivated);
    ~TrayStatusItem() override;

    void setAppearance(const MenuBarController::Appearance& appearance) override;
    bool isVisible() const;

    // The text of a menu action showing `title` as written: the menu would
    // take an "&" as the mark of a mnemonic.
    static QString actionText(const QString& title);

private:
    void rebuildMenu();

    QPointer<MenuBarController> m_controller;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
};

} // namespace qm
