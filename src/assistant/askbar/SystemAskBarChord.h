// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/askbar/AskBarChord.h"

#include <memory>

namespace qm {

class GlobalChordHotkey;

// The Ask bar's chord on the desktop's global chords (X11 grabs, or the
// desktop portal's shortcuts).
class SystemAskBarChord final : public AskBarChord {
public:
    SystemAskBarChord();
    ~SystemAskBarChord() override;

    bool registerChord(std::uint32_t keyCode, std::uint32_t modifiers) override;
    void unregister() override;

private:
    std::unique_ptr<GlobalChordHotkey> m_hotkey;
};

} // namespace qm
