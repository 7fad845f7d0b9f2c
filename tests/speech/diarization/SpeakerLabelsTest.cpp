// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistorySegment.h"
#include "speech/diarization/AssignSpeakers.h"
#include "speech/diarization/SpeakerDisplayLabel.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(SpeakerDisplayLabelTest, NumericCharactersNameTheSpeaker)
{
    const struct {
        QString label;
        QString shown;
    } cases[] = {
        {u"SPEAKER_00"_qs, u"Speaker A"_qs},
        {u"speaker_25"_qs, u"Speaker Z"_qs},
        {u"S26"_qs, u"Speaker 27"_qs},
        {u"Speaker 1"_qs, u"Speaker B"_qs},
        {u"2nd-3"_qs, u"Speaker X"_qs}, // digits joined wherever they stand: 23
        {u"host"_qs, u"host"_qs},
        {u"spk99999999999999999999"_qs, u"spk99999999999999999999"_qs}, // beyond 64 bits
        {u"half ½"_qs, u"half ½"_qs}, // numeric but not a digit
        {u"guest ٣"_qs, u"guest ٣"_qs}, // an Arabic-Indic digit does not parse
        {QString(), QString()},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(speakerDisplayLabel(item.label), item.shown) << item.label.toStdString();
    }
}

HistorySegment segment(float start, float end, std::optional<QString> speaker = std::nullopt)
{
    HistorySegment made;
    made.start = start;
    made.end = end;
    made.text = u"words"_qs;
    made.speakerId = std::move(speaker);
    return made;
}

TEST(AssignSpeakersTest, TheLongestPositiveOverlapNamesEachSegment)
{
    std::vector<HistorySegment> segments = {
        segment(0, 4),                  // 1 s of SPEAKER_00, 3 s of SPEAKER_01
        segment(4, 6, u"kept"_qs),      // touches SPEAKER_01's end only: overlap 0
        segment(10, 12, u"old"_qs),     // no span near it
        segment(20, 22),                // equal overlaps: the earlier span wins
        segment(30, 31),                // a negative overlap first, then a small positive one
    };
    const std::vector<DiarSpan> spans = {
        {u"SPEAKER_00"_qs, 0, 1},    {u"SPEAKER_01"_qs, 1, 4},    {u"SPEAKER_02"_qs, 19, 21},
        {u"SPEAKER_03"_qs, 21, 23},  {u"SPEAKER_04"_qs, 40, 50},  {u"SPEAKER_05"_qs, 30.9, 35},
    };
    assignSpeakers(segments, spans);
    EXPECT_EQ(segments[0].speakerId, u"Speaker B"_qs);
    EXPECT_EQ(segments[1].speakerId, u"kept"_qs);
    EXPECT_EQ(segments[2].speakerId, u"old"_qs);
    EXPECT_EQ(segments[3].speakerId, u"Speaker C"_qs);
    EXPECT_EQ(segments[4].speakerId, u"Speaker F"_qs);
    EXPECT_EQ(segments[0].text, u"words"_qs);
}

TEST(AssignSpeakersTest, NoSpansChangeNothing)
{
    std::vector<HistorySegment> segments = {segment(0, 1), segment(1, 2, u"host"_qs)};
    const auto before = segments;
    assignSpeakers(segments, {});
    EXPECT_EQ(segments, before);
}

} // namespace
} // namespace qm
