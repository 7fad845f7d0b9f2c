// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The desktop's login item of the application, as the General pane's
// "Launch at login" switch reaches it. `setEnabled` registers or unregisters
// and leaves `isEnabled` at the state really in force, so a refused change
// reads back as the old state. Main thread.
class LaunchAtLoginSwitch {
public:
    virtual ~LaunchAtLoginSwitch() = default;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

} // namespace qm
