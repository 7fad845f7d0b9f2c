// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/desktop/DictationPermissions.h"

#include <QStringList>

namespace qm::test {

// Permissions a test sets; every call is recorded in order.
class FakeDictationPermissions final : public DictationPermissions {
public:
    bool accessibilityMissing = false;
    bool microphoneMissing = false;
    bool restartNeeded = false;
    bool hasAccessibilityPage = true;
    // AT-SPI is off though nothing is missing (an X11 desktop pastes without it).
    bool assistiveTechnologiesOff = false;
    MicrophoneReach reach = MicrophoneReach::available;
    QStringList calls;

    bool needsAccessibility() const override { return accessibilityMissing; }
    bool assistiveTechnologiesEnabled() const override { return !accessibilityMissing && !assistiveTechnologiesOff; }
    bool needsMicrophone() const override { return microphoneMissing; }
    MicrophoneReach microphoneReach() const override { return reach; }
    bool needsRestartForPermissions() const override { return restartNeeded; }
    bool canOpenAccessibilitySettings() const override { return hasAccessibilityPage; }
    void refreshPermissionStatus() override { calls << QStringLiteral("refreshPermissionStatus"); }
    void refreshMicrophoneStatus() override { calls << QStringLiteral("refreshMicrophoneStatus"); }
    void openAccessibilitySettings() override { calls << QStringLiteral("openAccessibilitySettings"); }
    void openMicrophoneSettings() override { calls << QStringLiteral("openMicrophoneSettings"); }
    void relaunch() override { calls << QStringLiteral("relaunch"); }
    void setChangeHandler(std::function<void()> handler) override { changed = std::move(handler); }

    // Tells the step that the flags changed.
    void publish()
    {
        if (changed)
            changed();
    }

private:
    std::function<void()> changed;
};

} // namespace qm::test
