// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/view/settings/LaunchAtLoginSwitch.h"

#include <memory>

namespace qm {

class LaunchAtLoginManager;
class LoginItemService;

// The General pane's "Launch at login" switch over the application's login
// item (on this desktop its XDG autostart entry), through the manager that
// reads the real state back after every change.
class DesktopLaunchAtLogin final : public LaunchAtLoginSwitch {
public:
    explicit DesktopLaunchAtLogin(std::shared_ptr<LoginItemService> service);
    ~DesktopLaunchAtLogin() override;

    bool isEnabled() const override;
    void setEnabled(bool enabled) override;

private:
    std::unique_ptr<LaunchAtLoginManager> m_manager;
};

} // namespace qm
