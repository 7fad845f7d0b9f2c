// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/DictationPermissionGate.h"

#include "core/QuillmarshLog.h"
#include "platform/desktop/RightCommandMonitor.h"

namespace qm {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

DictationPermissionGate::DictationPermissionGate(Desktop desktop, std::shared_ptr<RightCommandMonitor> monitor,
                                                 bool canPostPaste, std::shared_ptr<const bool> accessibilityEnabled)
    : m_desktop(std::move(desktop))
{
    Desktop& d = m_desktop;
    if (!d.accessibilityTrusted)
        d.accessibilityTrusted = [enabled = std::move(accessibilityEnabled)] { return enabled && *enabled; };
    if (!d.postEventTrusted)
        d.postEventTrusted = [canPostPaste] { return canPostPaste; };
    if (!d.inputMonitoringTrusted)
        d.inputMonitoringTrusted = [monitor] { return monitor && monitor->hasBackEnd(); };
    if (!d.monitorIsActive)
        d.monitorIsActive = [monitor] { return monitor && monitor->isActive(); };
    if (!d.startMonitor)
        d.startMonitor = [monitor] { return monitor && monitor->start(); };
    if (!d.stopMonitor)
        d.stopMonitor = [monitor] {
            if (monitor)
                monitor->stop();
        };
}

DictationPermissionGate::Grants DictationPermissionGate::readGrants()
{
    return {m_desktop.accessibilityTrusted(), m_desktop.postEventTrusted(), m_desktop.inputMonitoringTrusted()};
}

void DictationPermissionGate::evaluate(bool force)
{
    const Grants grants = readGrants();
    const auto [a, post, input] = grants;
    const bool grantsChanged = !m_lastGrants || *m_lastGrants != grants;
    m_lastGrants = grants;

    const bool tap = m_desktop.monitorIsActive();
    const bool canListen = a || input;
    const bool canPost = a || post;
    const bool canPaste = a || (post && (input || tap));
    const bool retryAllowed = force || grantsChanged || m_lastObservedTapActive.value_or(false);

    bool tapAfter = tap;
    if (tap && !canPost) {
        m_desktop.stopMonitor();
        tapAfter = false;
    } else if (!tap && canListen && retryAllowed) {
        const bool started = m_desktop.startMonitor();
        if (started && !canPost)
            m_desktop.stopMonitor();
        tapAfter = started && canPost;
    }

    const bool tapWasActive = m_lastObservedTapActive.value_or(false);
    m_needsInputMonitoring = !(canListen || tap);
    m_needsAccessibility = !canPaste;
    m_globalDictationReady = tapAfter && canPaste;
    m_lastObservedTapActive = tapAfter;
    if (m_globalDictationReady || m_needsAccessibility)
        m_needsRestartForPermissions = false;
    else if (force || grantsChanged || tapWasActive)
        m_needsRestartForPermissions = true;
    logIfChanged("Permission readiness changed");
}

void DictationPermissionGate::refresh()
{
    const Grants grants = readGrants();
    const auto [a, post, input] = grants;
    m_lastGrants = grants;
    const bool tap = m_desktop.monitorIsActive();
    const bool canPaste = a || (post && (input || tap));
    m_needsInputMonitoring = !(a || input || tap);
    m_needsAccessibility = !canPaste;
    m_globalDictationReady = tap && canPaste;
    m_needsRestartForPermissions = false;
    m_lastObservedTapActive = tap;
    logIfChanged("Read-only permission status");
}

// One line each time what the settings show changes, not on every poll.
void DictationPermissionGate::logIfChanged(const char* reading)
{
    const std::array<bool, 3> published{m_needsAccessibility, m_needsInputMonitoring, m_globalDictationReady};
    if (m_lastPublished && *m_lastPublished == published)
        return;
    QuillmarshLog::dictation.info(QString::fromLatin1(reading)
                                  + QStringLiteral(": accessibility=%1, globalHotkey=%2, ready=%3")
                                        .arg(boolText(!m_needsAccessibility), boolText(!m_needsInputMonitoring),
                                             boolText(m_globalDictationReady)));
    m_lastPublished = published;
}

} // namespace qm
