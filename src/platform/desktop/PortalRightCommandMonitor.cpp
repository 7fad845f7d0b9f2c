// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/PortalRightCommandMonitor.h"

#include "platform/desktop/PortalShortcutSession.h"

namespace qm {

PortalRightCommandMonitor::PortalRightCommandMonitor() = default;

PortalRightCommandMonitor::~PortalRightCommandMonitor() = default;

QString PortalRightCommandMonitor::triggerName(Trigger trigger)
{
    switch (trigger) {
    case Trigger::rightAlt:
        return QStringLiteral("Alt_R");
    case Trigger::rightShift:
        return QStringLiteral("Shift_R");
    case Trigger::rightControl:
        return QStringLiteral("Control_R");
    case Trigger::rightSuper:
        break;
    }
    return QStringLiteral("Super_R");
}

bool PortalRightCommandMonitor::start()
{
    if (isActive())
        return true;
    m_session = std::make_unique<PortalShortcutSession>();
    m_session->onActivated = [this] { triggerKey(true); };
    m_session->onDeactivated = [this] { triggerKey(false); };
    if (m_session->open(QStringLiteral("hold-to-talk"), shortcutDescription.isEmpty() ? QStringLiteral("hold-to-talk") : shortcutDescription, triggerName(trigger())))
        return true;
    m_session.reset();
    return false;
}

void PortalRightCommandMonitor::stop()
{
    m_session.reset();
    RightCommandMonitor::stop();
}

bool PortalRightCommandMonitor::isActive() const
{
    return m_session && m_session->isOpen();
}

} // namespace qm
