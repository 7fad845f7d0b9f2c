// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LaunchAtLoginManager.h"

#include "core/ApplicationPackage.h"
#include "app/XdgAutostartLoginItem.h"
#include "core/QuillmarshLog.h"

#include <stdexcept>

namespace qm {

// Mirrors the login item's state in a cached flag, using the XDG autostart entry when no service
// is passed in. Changes go to the service first, and the flag is then read back from it.
LaunchAtLoginManager::LaunchAtLoginManager(std::shared_ptr<LoginItemService> service, QObject* parent)
    : QObject(parent), m_service(std::move(service))
{
    if (!m_service) {
        m_service = std::make_shared<XdgAutostartLoginItem>(
            XdgAutostartLoginItem::forApplication(ApplicationPackage::shared().bundleIdentifier()));
    }
    m_isEnabled = m_service->isEnabled();
}

LaunchAtLoginManager::~LaunchAtLoginManager() = default;

void LaunchAtLoginManager::setEnabled(bool enabled)
{
    // Asks the service rather than the cached flag, as the entry may have changed outside this
    // object.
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
    // Runs after a failure too, so the flag shows what the service reports, not what was
    // requested.
    refresh();
}

void LaunchAtLoginManager::refresh()
{
    const bool enabled = m_service->isEnabled();
    // The signal is emitted only on a real change.
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    emit isEnabledChanged();
}

} // namespace qm
