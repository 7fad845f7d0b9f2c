// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace qm {

class AdaptiveSetupController;
class AppSettings;
class DictationPermissions;
class HelpWindowControl;

// What the first-run flow works on. None is owned here; a missing object
// means that part of the flow has nothing to show or to call, never a crash.
struct OnboardingContext {
    AppSettings* settings = nullptr;
    AdaptiveSetupController* adaptive = nullptr;
    DictationPermissions* permissions = nullptr;
    // "Contact support" after a failed install; none hides the button.
    HelpWindowControl* helpWindow = nullptr;
    // Whether this desktop shows tray icons; without one the flow says how to
    // get one. Asked only when the permissions step first shows, since the
    // answer takes a bus call; none counts as a tray.
    std::function<bool()> trayAvailable;
};

} // namespace qm
