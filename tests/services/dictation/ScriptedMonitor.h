// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/RightCommandMonitor.h"

namespace qm::test {

// A keyboard the test presses.
class ScriptedMonitor final : public RightCommandMonitor {
public:
    bool start() override
    {
        ++starts;
        active = startSucceeds;
        return active;
    }
    void stop() override
    {
        ++stops;
        active = false;
        RightCommandMonitor::stop();
    }
    bool isActive() const override { return active; }
    bool hasBackEnd() const override { return true; }
    void press() { triggerKey(true); }
    void release() { triggerKey(false); }
    bool tapLetter(int evdev) { return letterKey(evdev); }

    bool startSucceeds = true;
    bool active = false;
    int starts = 0;
    int stops = 0;
};

} // namespace qm::test
