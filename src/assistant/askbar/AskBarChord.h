// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

namespace qm {

// The Ask bar's system-wide key chord, as its controller binds it: a key code
// with chord modifier flags (`GlobalChordHotkey`'s), each press running
// `onTrigger` on the main thread. Main thread only.
class AskBarChord {
public:
    virtual ~AskBarChord() = default;
    // Replaces the chord; false when the system refused it (another client
    // holds it, no display), and then no chord is bound.
    virtual bool registerChord(std::uint32_t keyCode, std::uint32_t modifiers) = 0;
    virtual void unregister() = 0;

    std::function<void()> onTrigger;
};

} // namespace qm
