// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace qm {

// An invisible item that the main window's content and the start-up screens
// carry as a zero-size first layer: it registers the window that hosts it as
// the application's main window (when `registersMainWindow` is true), fits the
// window into the visible screen and gives it the application's chrome. The
// adjustment is queued on the main thread and runs again whenever the item
// moves to another window or the window is shown again.
class WindowChromeKiller : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool registersMainWindow READ registersMainWindow WRITE setRegistersMainWindow NOTIFY
                   registersMainWindowChanged)
public:
    explicit WindowChromeKiller(QQuickItem* parent = nullptr);

    bool registersMainWindow() const { return m_registersMainWindow; }
    void setRegistersMainWindow(bool value);

signals:
    void registersMainWindowChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void scheduleAdjustment();

    bool m_registersMainWindow = false;
    QMetaObject::Connection m_visibilityConnection;
};

} // namespace qm
