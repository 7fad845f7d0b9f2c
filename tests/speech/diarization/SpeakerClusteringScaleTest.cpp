// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker clustering at the scale of a four-hour recording, on made-up
// voiceprints: three voices, each a fixed direction with its own spread.
#include "speech/diarization/SpeakerClustering.h"

#include "../../bench/BenchmarkProcess.h"

#include <gtest/gtest.h>

#include <random>

namespace qm {
namespace {

constexpr std::size_t dimension = 256;

// `count` voiceprints of three voices in turn, with the voice of each.
std::pair<std::vector<std::vector<float>>, std::vector<int>> threeVoices(std::size_t count)
{
    std::mt19937 random(5);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    std::vector<std::vector<float>> voices(3, std::vector<float>(dimension));
    for (auto& voice : voices)
        for (float& value : voice)
            value = normal(random);
    std::vector<std::vector<float>> voiceprints;
    std::vector<int> speakers;
    voiceprints.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int speaker = int((i * 7 / 5) % 3);
        std::vector<float> voiceprint = voices[std::size_t(speaker)];
        for (float& value : voiceprint)
            value += 0.5f * normal(random);
        voiceprints.push_back(std::move(voiceprint));
        speakers.push_back(speaker);
    }
    return {voiceprints, speakers};
}

// Four hours in 10-second windows every 2.5 seconds, three voiceprints a
// window: 17,280 voiceprints, whose whole distance matrix would take some
// 600 MB. Every voiceprint joins its own voice's cluster, and clustering adds
// well under a tenth of that, about what one hour's voiceprints add.
TEST(SpeakerClusteringScaleTest, FourHoursOfVoiceprintsClusterInBoundedMemory)
{
    qint64 hourGrowth = 0;
    for (const std::size_t hours : {1, 4}) {
        const std::size_t count = hours * 3600 * 4 / 10 * 3;
        const auto [voiceprints, speakers] = threeVoices(count);
        bench::resetPeakResident();
        const long before = bench::statusKiB("VmRSS:");
        const std::vector<int> labels = SpeakerClustering::cluster(voiceprints, 0.7, std::nullopt);
        const qint64 growth = qint64(bench::statusKiB("VmHWM:") - before) * 1024;
        ASSERT_EQ(labels.size(), count);
        // Labels come in order of first appearance, as the voices do.
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < count; ++i)
            wrong += labels[i] != speakers[i];
        EXPECT_EQ(wrong, 0u) << hours << " h";
        std::printf("%zu h: %zu voiceprints clustered, %+.0f MB at the peak\n", hours, count, double(growth) / 1e6);
        if (hours == 1) {
            hourGrowth = growth;
        } else if (growth > 0) {
            EXPECT_LT(growth, std::max<qint64>(hourGrowth, 0) + 32'000'000);
        }
    }
}

} // namespace
} // namespace qm
