// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/login/LaunchAtLoginManager.h"

#include "app/login/LoginItemService.h"
#include "base/RequiredCollaborator.h"
#include "core/QuillmarshLog.h"

#include <stdexcept>

namespace qm {

LaunchAtLoginManager::LaunchAtLoginManager(std::shared_ptr<LoginItemService> service, QObject* parent)
    : QObject(parent), m_service(std::move(service))
{
    m_isEnabled = requiredCollaborator(m_service.get(), "LaunchAtLoginManager", "login item service").isEnabled();
}

LaunchAtLoginManager::~LaunchAtLoginManager() = default;

void LaunchAtLoginManager::setEnabled(bool enabled)
{
    if (enabled != m_service->isEnabled()) {
        try {
            if (enabled)
                m_service->registerItem();
            else
                m_service->unregisterItem();
        } catch (const std::exception& error) {
            QuillmarshLog::app.error(QStringLiteral("LaunchAtLogin: ") + QString::fromUtf8(error.what()));
        }
    }
    refresh();
}

void LaunchAtLoginManager::refresh()
{
    const bool enabled = m_service->isEnabled();
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    emit isEnabledChanged();
}

} // namespace qm
