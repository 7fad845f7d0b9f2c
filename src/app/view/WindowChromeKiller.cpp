// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/WindowChromeKiller.h"

#include "app/desktop/WindowChrome.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

namespace qm {

// Adjusts the hosting window whenever the item changes scene, the window becomes visible or the
// registration flag changes. Each of these goes through scheduleAdjustment(), which queues the
// work, so the window and the flag are read when it runs and not when it was requested.
WindowChromeKiller::WindowChromeKiller(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
    setImplicitSize(0, 0);
}

void WindowChromeKiller::setRegistersMainWindow(bool value)
{
    if (m_registersMainWindow == value)
        return;
    m_registersMainWindow = value;
    emit registersMainWindowChanged();
    scheduleAdjustment();
}

void WindowChromeKiller::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change != ItemSceneChange)
        return;
    // Dropping the old connection first keeps an item that has moved from reacting to the window
    // it left. A null window means the item left its scene, so no new connection is made.
    disconnect(m_visibilityConnection);
    if (data.window != nullptr) {
        m_visibilityConnection = connect(data.window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible)
                scheduleAdjustment();
        });
    }
    scheduleAdjustment();
}

void WindowChromeKiller::scheduleAdjustment()
{
    // The window is looked up when the queued work runs, as it may still change.
    QPointer<WindowChromeKiller> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->window() != nullptr)
            adjustWindow(self->window(), self->m_registersMainWindow);
    });
}

} // namespace qm
