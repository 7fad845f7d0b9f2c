// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

namespace qm {

class LoginItemService;

// The "launch at login" switch: `isEnabled` always shows whether the desktop
// has the application registered as a login item. Main thread.
class LaunchAtLoginManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
public:
    // `service` is the desktop's login items (on this desktop the XDG autostart
    // entry of the application); a manager made without one is a wiring fault.
    explicit LaunchAtLoginManager(std::shared_ptr<LoginItemService> service, QObject* parent = nullptr);
    ~LaunchAtLoginManager() override;

    bool isEnabled() const { return m_isEnabled; }
    // Registers or unregisters when the state differs from the wanted one; a
    // failure is logged ("LaunchAtLogin: ..."), never shown. Afterwards
    // `isEnabled` is read again from the desktop.
    Q_INVOKABLE void setEnabled(bool enabled);

signals:
    void isEnabledChanged();

private:
    void refresh();

    std::shared_ptr<LoginItemService> m_service;
    bool m_isEnabled = false;
};

} // namespace qm
