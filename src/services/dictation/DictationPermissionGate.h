// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class RightCommandMonitor;

// What global dictation needs of the desktop: seeing the hold key anywhere
// and posting the paste keystroke. It judges the desktop's answers and starts
// or stops the key monitor to match; a monitor that cannot post is stopped, so
// a key press never records what could not be pasted. Main thread.
class DictationPermissionGate {
public:
    // The desktop's answers about dictation's needs; replaceable for tests.
    struct Desktop {
        // AT-SPI is enabled on the session bus (read as last seen).
        std::function<bool()> accessibilityTrusted;
        // Key presses can be posted (the paste keystroke).
        std::function<bool()> postEventTrusted;
        // A way to watch the keyboard exists here.
        std::function<bool()> inputMonitoringTrusted;
        std::function<bool()> monitorIsActive;
        std::function<bool()> startMonitor;
        std::function<void()> stopMonitor;
    };

    // Empty answers are taken from `monitor`, from whether a paste can be
    // posted at all, and from `accessibilityEnabled`, the last AT-SPI reading.
    DictationPermissionGate(Desktop desktop, std::shared_ptr<RightCommandMonitor> monitor, bool canPostPaste,
                            std::shared_ptr<const bool> accessibilityEnabled);

    // The full evaluation, which may start or stop the key monitor; `force`
    // lets it retry a monitor that is not running even when nothing changed.
    void evaluate(bool force);
    // The same reading without touching the monitor.
    void refresh();

    bool needsAccessibility() const { return m_needsAccessibility; }
    bool needsInputMonitoring() const { return m_needsInputMonitoring; }
    bool globalDictationReady() const { return m_globalDictationReady; }
    bool needsRestartForPermissions() const { return m_needsRestartForPermissions; }

private:
    using Grants = std::array<bool, 3>; // accessibility, posting, input monitoring

    Grants readGrants();
    void logIfChanged(const char* reading);

    Desktop m_desktop;
    bool m_needsAccessibility = false;
    bool m_needsInputMonitoring = false;
    bool m_globalDictationReady = false;
    bool m_needsRestartForPermissions = false;
    std::optional<Grants> m_lastGrants;
    std::optional<std::array<bool, 3>> m_lastPublished;
    std::optional<bool> m_lastObservedTapActive;
};

} // namespace qm
