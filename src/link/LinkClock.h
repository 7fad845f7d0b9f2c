// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace qm {

// A pending call of a LinkClock; destroying the handle cancels it.
class LinkTimer {
public:
    virtual ~LinkTimer() = default;
};

// Time as the phone link sees it: the wall clock its messages are stamped
// with, and delayed calls on the main thread (the handshake wait, the phone's
// browse wait and reconnects, how long a code stays shown). Tests pass a
// ManualLinkClock and move time themselves.
class LinkClock {
public:
    virtual ~LinkClock() = default;
    // Seconds since 2001-01-01 00:00:00 UTC.
    virtual double now() const = 0;
    // Calls `work` on the main thread once `delay` has passed, unless the
    // returned handle is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<LinkTimer> after(std::chrono::milliseconds delay,
                                                           std::function<void()> work) = 0;

    static LinkClock& system();
};

} // namespace qm
