// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tray/TrayStatusItem.h"

#include "app/tray/MenuBarIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace qm {

// Puts the controller's appearance and menu entries on a system tray icon and sends the user's
// choices back. Opening the menu makes rebuildMenu() ask the controller for its current entries,
// and a chosen action goes to perform(). The icon stays hidden until setAppearance() first runs.
// The controller is held weakly, so the menu comes up empty once it is gone.
TrayStatusItem::TrayStatusItem(MenuBarController* controller, std::function<void()> onActivated)
    : m_controller(controller), m_menu(std::make_unique<QMenu>()), m_trayIcon(std::make_unique<QSystemTrayIcon>())
{
    // The menu starts empty and gets its entries when it is about to open.
    QObject::connect(m_menu.get(), &QMenu::aboutToShow, m_menu.get(), [this] { rebuildMenu(); });
    // The tray icon doesn't take ownership of the menu. m_menu is declared before m_trayIcon, so
    // it is destroyed after the icon that points to it.
    m_trayIcon->setContextMenu(m_menu.get());
    QObject::connect(m_trayIcon.get(), &QSystemTrayIcon::activated, m_trayIcon.get(),
                     [onActivated = std::move(onActivated)](QSystemTrayIcon::ActivationReason reason) {
                         // Only a plain click counts; a context-menu request, double click or
                         // middle click also arrives here and is ignored.
                         if (reason == QSystemTrayIcon::Trigger && onActivated)
                             onActivated();
                     });
}

TrayStatusItem::~TrayStatusItem()
{
    m_trayIcon->hide();
}

bool TrayStatusItem::isVisible() const
{
    return m_trayIcon->isVisible();
}

void TrayStatusItem::setAppearance(const MenuBarController::Appearance& appearance)
{
    m_trayIcon->setIcon(menuBarIcon(appearance.symbol, appearance.tint));
    m_trayIcon->setToolTip(appearance.toolTip);
    // Shown once it has its first symbol; it then stays for the life of the process.
    if (!m_trayIcon->isVisible())
        m_trayIcon->show();
}

QString TrayStatusItem::actionText(const QString& title)
{
    QString text = title;
    // Qt draws "&&" as one ampersand, so "Q&A" becomes "Q&&A" and reads "Q&A" in the menu.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void TrayStatusItem::rebuildMenu()
{
    // Clearing deletes the actions the menu owns, and their connections with them, so nothing
    // piles up from one opening to the next.
    m_menu->clear();
    if (!m_controller)
        return;
    using Kind = MenuBarController::MenuEntry::Kind;
    for (const auto& entry : m_controller->menuEntries()) {
        if (entry.kind == Kind::separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(actionText(entry.title));
        if (entry.kind == Kind::heading) {
            action->setEnabled(false);
            continue;
        }
        if (!entry.keyEquivalent.isEmpty())
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + entry.keyEquivalent.toUpper()));
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        QPointer<MenuBarController> controller = m_controller;
        // The entry is captured by value because the list it comes from ends with the loop, long
        // before a click.
        QObject::connect(action, &QAction::triggered, m_menu.get(), [controller, entry] {
            if (controller)
                controller->perform(entry);
        });
    }
}

} // namespace qm
