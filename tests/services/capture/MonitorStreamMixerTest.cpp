// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pulse/MonitorStreamMixer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<float> add(MonitorStreamMixer& mixer, std::uint32_t key, int frames, float value, int channels = 1)
{
    const std::vector<float> data(std::size_t(frames * channels), value);
    return mixer.add(key, data.data(), frames);
}

TEST(MonitorStreamMixerTest, OneStreamPassesAndOverlappingStreamsAreSummedOnOneTimeline)
{
    MonitorStreamMixer mixer(1, 8);
    EXPECT_THAT(add(mixer, 1, 4, 1.0F), ElementsAre(1, 1, 1, 1));
    // A second stream joins at the current end; nothing leaves while it may still be mixed.
    EXPECT_THAT(add(mixer, 2, 4, 2.0F), IsEmpty());
    EXPECT_THAT(add(mixer, 1, 4, 1.0F), IsEmpty());
    EXPECT_THAT(add(mixer, 2, 6, 2.0F), ElementsAre(3, 3));
    EXPECT_THAT(add(mixer, 1, 6, 1.0F), IsEmpty());
    // The other stream went away: the one left passes straight through again.
    mixer.removeStream(2);
    EXPECT_THAT(add(mixer, 1, 1, 1.0F), ElementsAre(3, 3, 3, 3, 3, 3, 3, 3, 1));
    EXPECT_THAT(mixer.flush(), IsEmpty());
}

TEST(MonitorStreamMixerTest, AStreamFarBehindResumesAtTheEndAndFlushGivesTheRest)
{
    MonitorStreamMixer mixer(2, 2);
    EXPECT_THAT(add(mixer, 1, 2, 0.5F, 2).size(), 4U);
    EXPECT_THAT(add(mixer, 2, 1, 0.25F, 2), IsEmpty());
    EXPECT_THAT(add(mixer, 2, 4, 0.25F, 2), ElementsAre(0.25F, 0.25F, 0.25F, 0.25F, 0.25F, 0.25F));
    // Stream 1 is now behind what left; its frames go after it, not into the past.
    EXPECT_THAT(add(mixer, 1, 1, 0.5F, 2), IsEmpty());
    EXPECT_THAT(mixer.flush(), ElementsAre(0.75F, 0.75F, 0.25F, 0.25F));
}

} // namespace
} // namespace qm
