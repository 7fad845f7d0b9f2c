// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/MediaPauseState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(MediaPauseState, OneSharedFlagStartsClearAndTellsObserversOfEachChange)
{
    MediaPauseState& state = MediaPauseState::shared();
    EXPECT_EQ(&state, &MediaPauseState::shared());
    EXPECT_FALSE(state.didPause());
    QSignalSpy changes(&state, &MediaPauseState::didPauseChanged);
    state.setDidPause(true);
    state.setDidPause(true);  // showing the panel again while paused changes nothing
    EXPECT_TRUE(state.property("didPause").toBool());
    state.setDidPause(false);
    EXPECT_EQ(changes.count(), 2);
}

} // namespace
} // namespace qm
