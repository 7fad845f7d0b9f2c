// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

namespace qm {

// One system-wide key chord: `onTrigger` runs on the main thread for each
// press, whichever window has the focus. On X11 the chord is grabbed on the
// root window of a connection the process's chords share (`XGrabKey`, with
// the Num Lock and Caps Lock variants so those locks do not disable it); a
// chord another client holds already is refused. Where there is no X display
// (Wayland) the chord is asked of the desktop portal's global shortcuts, which
// may bind another key or ask the user first; without a portal every
// registration is refused. Main thread only.
class GlobalChordHotkey {
public:
    // The modifier flags of a chord, as the owners convert the settings' mask.
    static constexpr std::uint32_t command = 0x100; // Super
    static constexpr std::uint32_t shift = 0x200;
    static constexpr std::uint32_t option = 0x800;  // Alt
    static constexpr std::uint32_t control = 0x1000;

    GlobalChordHotkey();
    // Unregisters.
    ~GlobalChordHotkey();
    GlobalChordHotkey(const GlobalChordHotkey&) = delete;
    GlobalChordHotkey& operator=(const GlobalChordHotkey&) = delete;

    std::function<void()> onTrigger;
    // What a desktop that binds the chord itself shows the user for it.
    QString description;

    // Replaces this instance's chord by `keyCode` (a virtual key code of the
    // chord key choices) with `modifiers`; true when the chord is now bound.
    // An unknown key, no display, a chord another client holds, or modifiers
    // without Ctrl, Alt or Super (Shift alone would steal typing) give false,
    // and the previous chord is gone either way.
    bool registerChord(std::uint32_t keyCode, std::uint32_t modifiers);
    void unregister();

    // Process-wide, from 1, never reused.
    std::uint32_t id() const { return m_id; }

    // The key symbol of a chord key choice's virtual key code; 0 for any other.
    static unsigned long keysymOf(std::uint32_t keyCode);

    // The shortcut notation of a chord ("CTRL+ALT+space"); empty for an
    // unknown key.
    static QString triggerName(std::uint32_t keyCode, std::uint32_t modifiers);

private:
    bool registerWithPortal(std::uint32_t keyCode, std::uint32_t modifiers);

    std::uint32_t m_id;
    std::unique_ptr<class PortalShortcutSession> m_portal;
    bool m_registered = false;
};

} // namespace qm
