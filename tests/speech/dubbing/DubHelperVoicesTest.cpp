// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/helper/DubHelperVoices.h"

#include <QSet>

#include <gtest/gtest.h>

namespace qm::dubhelper {
namespace {

// Checks which voice chooseVoices gives each speaker, from the measured pitches and the route. On
// the neural route low and high speakers draw from separate lists of styles, and on the system
// route they get espeak variants. The names it returns are read back through routeOf and
// neuralStyleOf, so a name alone must tell both.
QStringList labels(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("Speaker %1").arg(i));
    return list;
}

TEST(DubHelperVoices, NeuralStylesFollowThePitchAndStayDistinctWhileTheyLast)
{
    // Low, high, low, unknown (second place: a high voice), high.
    const std::vector<std::optional<double>> pitches{110.0, 230.0, 140.0, std::nullopt, 200.0};
    const std::vector<SpeakerVoice> voices = chooseVoices(QStringLiteral("en"), labels(5), pitches, VoiceRoute::neural);
    ASSERT_EQ(voices.size(), 5u);
    // Each list advances on its own: 110 and 140 Hz take M1 and M2, while 230 Hz, the unknown
    // pitch and 200 Hz take F1, F2 and F3.
    const QStringList expected{u"M1"_qs, u"F1"_qs, u"M2"_qs, u"F2"_qs, u"F3"_qs};
    for (std::size_t i = 0; i < voices.size(); ++i) {
        EXPECT_EQ(routeOf(voices[i].voice), VoiceRoute::neural) << i;
        EXPECT_EQ(neuralStyleOf(voices[i].voice), expected[qsizetype(i)]) << i;
    }
}

TEST(DubHelperVoices, SixLowSpeakersTakeAFemaleStyleBeforeAnyRepeats)
{
    const std::vector<SpeakerVoice> voices
        = chooseVoices(QStringLiteral("en"), labels(11), std::vector<std::optional<double>>(11, 100.0), VoiceRoute::neural);
    // A set drops repeats, so it reaches ten only if the first ten styles all differ.
    QSet<QString> firstTen;
    for (std::size_t i = 0; i < 10; ++i)
        firstTen.insert(neuralStyleOf(voices[i].voice));
    EXPECT_EQ(firstTen.size(), 10) << "all ten styles before one is used twice";
    // Speakers 0 to 4 use up the five male styles, so the sixth is the first to cross over.
    EXPECT_EQ(neuralStyleOf(voices[5].voice), u"F1"_qs);
    EXPECT_TRUE(firstTen.contains(neuralStyleOf(voices[10].voice)));
}

TEST(DubHelperVoices, TheSystemRouteKeepsEspeakVariantsOfTheTargetLanguage)
{
    const std::vector<SpeakerVoice> voices
        = chooseVoices(QStringLiteral("es"), labels(2), {110.0, 230.0}, VoiceRoute::system);
    EXPECT_EQ(voices[0].voice, u"es+m3"_qs);
    EXPECT_EQ(voices[1].voice, u"es+f2"_qs);
    for (const SpeakerVoice& voice : voices) {
        EXPECT_EQ(routeOf(voice.voice), VoiceRoute::system);
        // A system voice has no neural style, which shows as an empty string.
        EXPECT_TRUE(neuralStyleOf(voice.voice).isEmpty());
    }
}

} // namespace
} // namespace qm::dubhelper
