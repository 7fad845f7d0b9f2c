// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InMemoryUserDefaults.h"
#include "core/settings/SettingsKeys.h"
#include "speech/diarization/OfflineDiarizerConfiguration.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks how a speaker count and a quality switch become a diarizer configuration and a short key.
// A table drives make and key with the same pair of values and also pins fields that neither
// setting may change. The second test takes the same two values from stored settings, first with
// none written and then after writing both.
TEST(OfflineDiarizerConfigurationTest, TwoSettingsSteerTheValuesAndTheKey)
{
    // A count of 0 or below means no fixed number of speakers, so -3 yields the same key and
    // values as 0. Turning quality off doubles the step from 0.1 to 0.2, cuts the iterations to 20
    // and loosens the tolerance tenfold.
    const struct {
        qint64 speakerCount;
        bool maxQuality;
        QString key;
        std::optional<int> exactSpeakers;
        double step;
        int iterations;
        double tolerance;
    } cases[] = {
        {0, true, u"n0-q1"_qs, std::nullopt, 0.1, 30, 0.00001},
        {4, false, u"n4-q0"_qs, 4, 0.2, 20, 0.0001},
        {-3, true, u"n0-q1"_qs, std::nullopt, 0.1, 30, 0.00001},
    };
    for (const auto& item : cases) {
        const auto configuration = OfflineDiarizerConfiguration::make(item.speakerCount, item.maxQuality);
        EXPECT_EQ(OfflineDiarizerConfiguration::key(item.speakerCount, item.maxQuality), item.key);
        EXPECT_EQ(configuration.clustering.exactSpeakers, item.exactSpeakers) << item.speakerCount;
        EXPECT_DOUBLE_EQ(configuration.segmentation.stepFraction, item.step);
        EXPECT_EQ(configuration.vbx.maximumIterations, item.iterations);
        EXPECT_DOUBLE_EQ(configuration.vbx.convergenceTolerance, item.tolerance);
        // The fixed values do not move with the settings.
        EXPECT_DOUBLE_EQ(configuration.segmentation.windowSeconds, 10.0);
        EXPECT_DOUBLE_EQ(configuration.clustering.threshold, 0.6);
        EXPECT_FALSE(configuration.clustering.minimumSpeakers.has_value());
        EXPECT_TRUE(configuration.postProcessing.exclusiveSegments);
    }
}

TEST(OfflineDiarizerConfigurationTest, FromSettingsReadsBothSettingsEachTime)
{
    InMemoryUserDefaults defaults;
    // With nothing stored, the result is that of a count of 0 with maximum quality on.
    EXPECT_EQ(OfflineDiarizerConfiguration::fromSettings(defaults).second, u"n0-q1"_qs);
    SettingsKeys::diarSpeakerCount.write(defaults, 4);
    SettingsKeys::diarMaxQuality.write(defaults, false);
    // The second read must show the new values, so a result remembered from the first call would
    // fail here.
    const auto [configuration, key] = OfflineDiarizerConfiguration::fromSettings(defaults);
    EXPECT_EQ(key, u"n4-q0"_qs);
    EXPECT_EQ(configuration.clustering.exactSpeakers, 4);
}

} // namespace
} // namespace qm
