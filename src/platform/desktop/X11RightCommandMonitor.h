// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/RightCommandMonitor.h"

#include <memory>

namespace qm {

// The hold-to-talk key on X11: XInput2 raw key events of every keyboard,
// selected on the root window of a connection of our own, read on the main
// thread as the connection's socket becomes readable. While the trigger is
// held the bound letters are grabbed on the root (`XGrabKey`, any modifiers)
// so their presses reach us and not the focused window; the grabs end with
// the hold.
class X11RightCommandMonitor final : public RightCommandMonitor {
public:
    X11RightCommandMonitor();
    ~X11RightCommandMonitor() override;

    bool start() override;
    void stop() override;
    bool isActive() const override;
    bool hasBackEnd() const override { return true; }

private:
    struct Connection;

    void holdChanged(bool held) override;
    void readEvents();

    std::unique_ptr<Connection> m_connection;
};

// Stands in where the desktop offers no way to watch the keyboard: it never starts.
class UnavailableRightCommandMonitor final : public RightCommandMonitor {
public:
    bool start() override { return false; }
    bool isActive() const override { return false; }
    bool hasBackEnd() const override { return false; }
};

} // namespace qm
