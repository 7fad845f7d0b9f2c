// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Restarts the application: starts its executable again, then quits this
// process, so that permissions granted while it ran take effect.
class ApplicationRelaunch {
public:
    virtual ~ApplicationRelaunch() = default;
    virtual void relaunch() = 0;
};

} // namespace qm
