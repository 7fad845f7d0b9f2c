// SPDX-License-Identifier: GPL-3.0-or-later
// The spans of speech whisper.cpp decodes one at a time when silence is
// skipped, and the placing of a span's segments in the recording, on made-up
// pieces and segments.
#include "speech/whisper/VoiceActivitySpans.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qm {
namespace {

constexpr std::int64_t second = 16'000;

using Span = VoiceActivitySpans::Span;

WhisperDecodedToken word(const char* text, std::int64_t start, std::int64_t end)
{
    return {1, QString::fromUtf8(text), start, end, -0.1f, true};
}

WhisperDecodedToken timestamp(std::int64_t at)
{
    return {50365, {}, at, at, 0.0f, false};
}

// Pauses up to two seconds stay inside a span; a longer silence parts two.
TEST(VoiceActivitySpansTest, PiecesWithShortPausesAreOneSpanAndLongSilencesPartThem)
{
    const VoiceActivitySpans spans({{0, second},
                                    {second + second / 2, 3 * second},
                                    {5 * second, 6 * second},
                                    {8 * second + 1, 9 * second},
                                    {9 * second, 9 * second}});
    EXPECT_EQ(spans.spans(), (std::vector<Span>{{0, 6 * second}, {8 * second + 1, 9 * second}}));

    std::vector<float> samples(std::size_t(10 * second));
    std::iota(samples.begin(), samples.end(), 1.0f);
    const std::vector<float> leading = spans.leadingSpeech(samples, 6 * second + 10);
    ASSERT_EQ(leading.size(), std::size_t(6 * second + 10));
    EXPECT_EQ(leading[std::size_t(6 * second - 1)], samples[std::size_t(6 * second - 1)]);
    EXPECT_EQ(leading.back(), samples[std::size_t(8 * second + 10)]);
}

// The segments whisper.cpp writes over the sample read twice with a minute's
// silence between (at 20-31 s and 91-102 s of the recording): each span's
// run starts at its own audio's start, and its times land inside the span.
// Read as one joined run, whisper.cpp dated a segment of the second reading
// from the end of the first (28.20-94.20 s).
TEST(VoiceActivitySpansTest, ASpansSegmentsLieInsideIt)
{
    const Span first{20 * second, 31 * second};
    const Span second_{91 * second, 102 * second};
    const WhisperDecodedSegment opening{0, 820, u" and so my fellow americans"_qs, 0.01f,
                                        {timestamp(0), word(" and", 0, 40), word(" americans", 500, 820)}};
    // whisper.cpp pads a run to a whole window: a time past the speech.
    const WhisperDecodedSegment closing{820, 1320, u" ask what you can do for your country"_qs, 0.02f,
                                        {word(" ask", 820, 880), word(" country", 1070, 1250), timestamp(1320)}};
    struct Case {
        Span span;
        WhisperDecodedSegment segment;
        std::int64_t start, end;
    };
    const Case cases[] = {
        {first, opening, 2000, 2820},
        {first, closing, 2820, 3100},
        {second_, opening, 9100, 9920},
        {second_, closing, 9920, 10200},
    };
    for (const Case& c : cases) {
        const WhisperDecodedSegment placed = VoiceActivitySpans::place(c.segment, c.span);
        EXPECT_EQ(placed.start, c.start) << c.segment.text.toStdString();
        EXPECT_EQ(placed.end, c.end) << c.segment.text.toStdString();
        EXPECT_EQ(placed.text, c.segment.text);
        for (const WhisperDecodedToken& token : placed.tokens) {
            EXPECT_GE(token.start, c.span.start / 160) << token.text.toStdString();
            EXPECT_LE(token.end, c.span.end / 160) << token.text.toStdString();
            EXPECT_LE(token.start, token.end) << token.text.toStdString();
        }
    }
}

// A stretch that is not the last keeps the speech that surely ended before
// its end; the next stretch begins with the speech left out.
TEST(VoiceActivitySpansTest, AStretchKeepsTheSpeechThatEndedBeforeItsEnd)
{
    VoiceActivitySpans spans({{second, 3 * second}, {10 * second, 20 * second}});
    EXPECT_EQ(spans.keepEndingBy(15 * second), 10 * second);
    EXPECT_EQ(spans.spans(), (std::vector<Span>{{second, 3 * second}}));

    VoiceActivitySpans ended({{second, 3 * second}});
    EXPECT_EQ(ended.keepEndingBy(15 * second), 15 * second);
    EXPECT_EQ(ended.spans().size(), 1u);

    VoiceActivitySpans reaching({{0, 20 * second}});
    EXPECT_EQ(reaching.keepEndingBy(15 * second), 0);
    EXPECT_TRUE(reaching.empty());
}

} // namespace
} // namespace qm
