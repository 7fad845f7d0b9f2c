// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxUtteranceStream.h"

#include "speech/system/PocketsphinxUtterancePlan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

using Stream = PocketsphinxUtteranceStream;
using Plan = PocketsphinxUtterancePlan;

constexpr std::size_t second = 16000;

struct Stretch {
    std::size_t samples;
    bool speech; // a loud tone; otherwise a hiss under the silence level
};

std::vector<std::int16_t> render(const std::vector<Stretch>& stretches)
{
    std::vector<std::int16_t> audio;
    for (const Stretch& stretch : stretches) {
        for (std::size_t i = 0; i < stretch.samples; ++i) {
            const double wave = std::sin(double(audio.size()) * 0.07);
            audio.push_back(std::int16_t(std::lround(wave * (stretch.speech ? 3000.0 : 20.0))));
        }
    }
    return audio;
}

struct Handed {
    std::size_t first;
    std::vector<std::int16_t> samples;
};

// Seconds of silence never reach the decoder, the speech around them does,
// each sample once and at its place in the file, and what is held at once
// stays near one utterance however the pieces arrive.
TEST(PocketsphinxUtteranceStreamTest, SilenceIsSkippedAndSpeechArrivesWhereItLiesWithBoundedMemory)
{
    struct Case {
        const char* label;
        std::vector<Stretch> stretches;
        std::vector<std::pair<std::size_t, std::size_t>> speech; // [first, end) in the file
    };
    const std::vector<Case> cases = {
        {"speech, silence, long speech, short silence",
         {{2 * second, true}, {3 * second, false}, {40 * second, true}, {second / 2, false}},
         {{0, 2 * second}, {5 * second, 45 * second}}},
        {"silence first, speech to the end", {{10 * second, false}, {second + 300, true}}, {{10 * second, 11 * second + 300}}},
        {"a long silence only", {{600 * second, false}}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::int16_t> audio = render(c.stretches);
        std::vector<Handed> handed;
        Stream stream([&](std::size_t first, std::span<const std::int16_t> samples) {
            handed.push_back({first, {samples.begin(), samples.end()}});
        });
        // Pieces of an odd size, as a decoder's frames come.
        for (std::size_t at = 0; at < audio.size(); at += 7001)
            stream.take(std::span(audio).subspan(at, std::min<std::size_t>(7001, audio.size() - at)));
        stream.finish();

        std::size_t speechSamples = 0;
        for (const auto& [first, end] : c.speech)
            speechSamples += end - first;
        std::size_t handedSamples = 0;
        for (const Handed& utterance : handed) {
            EXPECT_EQ(utterance.first % Plan::samplesPerFrame, 0u) << c.label;
            EXPECT_LE(utterance.samples.size(), Plan::maximumSamples) << c.label;
            const bool insideSpeech = std::any_of(c.speech.begin(), c.speech.end(), [&](const auto& range) {
                return utterance.first >= range.first && utterance.first + utterance.samples.size() <= range.second;
            });
            EXPECT_TRUE(insideSpeech) << c.label << ": an utterance at " << utterance.first << " reaches silence";
            EXPECT_TRUE(std::equal(utterance.samples.begin(), utterance.samples.end(), audio.begin() + std::ptrdiff_t(utterance.first)))
                << c.label << ": not the file's samples at " << utterance.first;
            handedSamples += utterance.samples.size();
        }
        EXPECT_EQ(handedSamples, speechSamples) << c.label;
        EXPECT_EQ(stream.skippedSamples(), audio.size() - speechSamples) << c.label;
        EXPECT_LE(stream.peakHeldSamples(), Plan::maximumSamples + 2 * Stream::blockSamples) << c.label;
    }
}

} // namespace
} // namespace qm
