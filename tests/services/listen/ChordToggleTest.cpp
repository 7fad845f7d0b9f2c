// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/ChordToggle.h"

#include "platform/desktop/GlobalChordHotkey.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks what `bind` returns and when its callback runs: with a null hotkey `bind` returns false,
// and a press reaches the callback through the event loop, not inside `onTrigger`.
TEST(ChordToggle, WithoutAHotkeyNothingBinds)
{
    ChordToggle chord(nullptr);
    bool toggled = false;
    EXPECT_FALSE(chord.bind(37, 256, [&] { toggled = true; }));
    EXPECT_FALSE(toggled);
}

TEST(ChordToggle, APressTogglesOnceTheEventLoopRuns)
{
    auto hotkey = std::make_unique<GlobalChordHotkey>();
    // Taken before the move, which empties `hotkey`; the test needs this pointer to simulate the
    // press.
    GlobalChordHotkey* pressed = hotkey.get();
    ChordToggle chord(std::move(hotkey));
    int toggles = 0;
    // No key unregisters the chord, which counts as bound.
    ASSERT_TRUE(chord.bind(0, 0, [&] { ++toggles; }));
    pressed->onTrigger();
    EXPECT_EQ(toggles, 0) << "the press hops through the event loop";
    ASSERT_TRUE(QM_PUMP_UNTIL(toggles == 1));
}

} // namespace
} // namespace qm
