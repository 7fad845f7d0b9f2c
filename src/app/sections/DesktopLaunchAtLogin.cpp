// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DesktopLaunchAtLogin.h"

#include "app/login/LaunchAtLoginManager.h"
#include "app/login/LoginItemService.h"

namespace qm {

DesktopLaunchAtLogin::DesktopLaunchAtLogin(std::shared_ptr<LoginItemService> service)
    : m_manager(std::make_unique<LaunchAtLoginManager>(std::move(service)))
{
}

DesktopLaunchAtLogin::~DesktopLaunchAtLogin() = default;

bool DesktopLaunchAtLogin::isEnabled() const
{
    return m_manager->isEnabled();
}

void DesktopLaunchAtLogin::setEnabled(bool enabled)
{
    m_manager->setEnabled(enabled);
}

} // namespace qm
