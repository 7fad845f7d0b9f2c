// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace qm {

class GlobalChordHotkey;

// The global chord whose press toggles one feature (Listen mode, live
// captions). Where the platform has no global keys there is no hotkey and
// nothing binds. Once destroyed it forgets the toggle, so a press still on
// its way calls nothing.
class ChordToggle {
public:
    explicit ChordToggle(std::unique_ptr<GlobalChordHotkey> hotkey);
    ~ChordToggle();
    ChordToggle(const ChordToggle&) = delete;
    ChordToggle& operator=(const ChordToggle&) = delete;

    // Binds the chord of the settings' key code and modifier mask as
    // `bindSettingsChord` does; false when there is no hotkey.
    bool bind(qint64 keyCode, qint64 modifierMask, std::function<void()> toggle);

private:
    std::unique_ptr<GlobalChordHotkey> m_hotkey;
};

} // namespace qm
