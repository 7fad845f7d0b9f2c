// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyPoster.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(KeyPoster, OnlyAnX11SessionWithADisplayCanPostKeystrokes)
{
    // Cleared first because "xcb" is in the list too: without a display even that name must give a
    // poster, not null, that refuses to post.
    qunsetenv("DISPLAY");
    for (const char* platform : {"offscreen", "wayland", "minimal", "xcb"}) {
        const auto poster = KeyPoster::forPlatform(QLatin1String(platform));
        EXPECT_FALSE(poster->canPost()) << platform;
        EXPECT_FALSE(poster->postPasteChord()) << platform;
    }
}

} // namespace
} // namespace qm
