// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/desktop/DictationPermissions.h"

#include <functional>
#include <memory>

namespace qm {

class ApplicationRelaunch;
class DictationControl;
class WorkPool;

// Dictation's permissions on a Linux desktop. The microphone needs no grant.
// Accessibility is in place when assistive technologies (AT-SPI) are enabled
// on the session bus; the desktop has no settings page this process can open
// for them, so the flow says what to turn on. The bus is read on a worker and
// the answer comes back on the main thread. A restart is never needed.
//
// The microphone is reachable when the sound server runs and offers one; the
// probe asks the server on a worker, when the step appears and whenever the
// permissions are read again.
//
// Given the dictation controller, it answers with the controller's own flags
// instead (which also count the paste keystroke and the key monitor), so the
// first-run flow, the settings and the menu-bar item agree; a refresh then
// asks the controller to read and evaluate again.
class LinuxDictationPermissions final : public DictationPermissions {
public:
    // Reads whether AT-SPI is enabled; runs on a worker thread.
    using AccessibilityReader = std::function<bool()>;
    // Asks the sound server whether it runs and has a microphone; blocking,
    // runs on a worker thread. Empty: the microphone counts as reachable.
    using MicrophoneProbe = std::function<MicrophoneReach()>;

    // Empty reader: the session bus's `org.a11y.Status` `IsEnabled`. The reads
    // run on `work`, which outlives this object; a read may take the bus's
    // whole timeout, so it needs a thread for each read it should not wait behind.
    LinuxDictationPermissions(WorkPool& work, std::shared_ptr<ApplicationRelaunch> relaunch,
                              AccessibilityReader reader = {}, DictationControl* controller = nullptr,
                              MicrophoneProbe microphoneProbe = {});
    ~LinuxDictationPermissions() override;

    bool needsAccessibility() const override;
    bool assistiveTechnologiesEnabled() const override;
    bool needsMicrophone() const override;
    MicrophoneReach microphoneReach() const override;
    bool needsRestartForPermissions() const override;
    bool canOpenAccessibilitySettings() const override { return false; }

    void refreshPermissionStatus() override;
    void refreshMicrophoneStatus() override;
    // No page to open: reads the state again, in case the user just turned it on.
    void openAccessibilitySettings() override { refreshPermissionStatus(); }
    void openMicrophoneSettings() override {}
    void relaunch() override;

    void setChangeHandler(std::function<void()> handler) override;

    // `IsEnabled` of `org.a11y.Status` on the session bus's accessibility bus
    // object; false when there is no session bus or no such service.
    static bool readAtSpiEnabled();

private:
    struct State;
    WorkPool& m_work;
    std::shared_ptr<State> m_state;
    std::shared_ptr<ApplicationRelaunch> m_relaunch;
    AccessibilityReader m_reader;
    DictationControl* m_controller;
    MicrophoneProbe m_microphoneProbe;
};

} // namespace qm
