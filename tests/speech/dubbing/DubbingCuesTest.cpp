// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/DubbingCues.h"
#include "speech/dubbing/DubbingError.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Follows cues from transcript segments to a translated sheet. buildCues joins neighbouring
// segments into cues, cueSheetSRT writes the cues as numbered blocks, and applyTranslatedSheet
// reads such a sheet back and fills in each cue's text. Cues count from 0 in `idx` but from 1 in
// the sheet, and several tests depend on that difference.
DubbingSegment segment(float start, float end, const char* text)
{
    return DubbingSegment{start, end, QString::fromUtf8(text)};
}

// The second segment and the number of cues expected from the pair: 1 when it is joined to the
// first, 2 when it stays apart.
struct JoinCase {
    const char* name;
    float secondStart;
    float secondEnd;
    const char* secondSpeaker;
    std::size_t cues;
};

class BuildCuesJoin : public ::testing::TestWithParam<JoinCase> {};

// The first segment runs 0-2 s for "A"; the second decides by gap, span and speaker.
TEST_P(BuildCuesJoin, JoinsOnlyWithinGapSpanAndSpeaker)
{
    const JoinCase& c = GetParam();
    const auto cues = DubbingCues::buildCues({segment(0, 2, "one"), segment(c.secondStart, c.secondEnd, "two")},
                                             {QStringLiteral("A"), QString::fromUtf8(c.secondSpeaker)});
    // Fatal on a mismatch, since the checks below index into the cues.
    ASSERT_EQ(cues.size(), c.cues);
    if (c.cues == 1) {
        EXPECT_EQ(cues[0].text_src, QStringLiteral("one two"));
        EXPECT_DOUBLE_EQ(cues[0].end, static_cast<double>(c.secondEnd));
        // The joined cue starts at 0, so its slot, a length, equals its end.
        EXPECT_DOUBLE_EQ(cues[0].slot, static_cast<double>(c.secondEnd));
        // Only the source text is set at this stage; the translation arrives with
        // applyTranslatedSheet.
        EXPECT_TRUE(cues[0].text.isEmpty());
    } else {
        EXPECT_EQ(cues[1].idx, 1);
        EXPECT_EQ(cues[1].text_src, QStringLiteral("two"));
    }
}

// The first segment ends at 2 s, so starts of 2.5 and 2.7 leave gaps of 0.5 and 0.7 s, on either
// side of the limit. The span is measured from the first segment's start: 14.0 s still joins and
// 14.1 s does not. An overlap, a gap of -1 s, joins as well, while another speaker splits even at
// a gap of 0.1 s.
INSTANTIATE_TEST_SUITE_P(Cases, BuildCuesJoin,
                         ::testing::Values(JoinCase{"gap0_5", 2.5f, 4, "A", 1}, JoinCase{"gap0_7", 2.7f, 4, "A", 2},
                                           JoinCase{"span14_0", 2.5f, 14.0f, "A", 1},
                                           JoinCase{"span14_1", 2.5f, 14.1f, "A", 2},
                                           JoinCase{"overlap", 1.0f, 3, "A", 1},
                                           JoinCase{"otherSpeaker", 2.1f, 3, "B", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuildCues, SkipsEmptyTextsAndLabelsMissingSpeakersAsSpeakerZero)
{
    // Labels go by segment, not by cue: "later" is segment 2 and has the empty label, "last" is
    // segment 3 and has none. The blank segment 1 yields no cue, yet its label is still counted.
    const auto cues = DubbingCues::buildCues(
        {segment(0, 1, "  hello \n"), segment(1.1f, 2, "   "), segment(5, 6, "later"), segment(9, 10, "last")},
        {QStringLiteral("A"), QStringLiteral("A"), std::nullopt});
    ASSERT_EQ(cues.size(), 3u);
    EXPECT_EQ(cues[0].text_src, QStringLiteral("hello"));
    EXPECT_EQ(cues[1].spk, QStringLiteral("Speaker 0"));
    EXPECT_EQ(cues[2].spk, QStringLiteral("Speaker 0")) << "beyond the end of the labels";
    // Numbered without a hole, although a segment before it was dropped.
    EXPECT_EQ(cues[2].idx, 2);
    // Unset until a sheet is applied, which is distinct from false.
    EXPECT_FALSE(cues[2].untranslated.has_value());
}

TEST(SrtTime, RoundsHalfAwayAndNeverGoesNegative)
{
    EXPECT_EQ(DubbingCues::srtTime(3723.4567), QStringLiteral("01:02:03,457"));
    EXPECT_EQ(DubbingCues::srtTime(-0.2), QStringLiteral("00:00:00,000"));
    EXPECT_EQ(DubbingCues::srtTime(0.0005), QStringLiteral("00:00:00,001"));
    // The whole time is rounded to milliseconds before it is split into fields, so 59.9996 carries
    // into the minutes and never shows as 60 seconds.
    EXPECT_EQ(DubbingCues::srtTime(59.9996), QStringLiteral("00:01:00,000"));
}

// Cues 0 to 4, each one second long and starting at 0, 2, 4, 6 and 8 s, with source text and no
// translation yet.
std::vector<DubbingCue> fiveCues()
{
    std::vector<DubbingCue> cues;
    for (int i = 0; i < 5; ++i)
        cues.push_back(DubbingCue{i, QStringLiteral("A"), i * 2.0, i * 2.0 + 1, 1, QStringLiteral("src %1").arg(i),
                                  {}, std::nullopt});
    return cues;
}

TEST(CueSheetSRT, NumbersByPositionWithOneBlankLineBetweenBlocks)
{
    auto cues = fiveCues();
    cues.resize(2);
    // An `idx` out of step with the position: the second block must still be number 2.
    cues[1].idx = 40;
    EXPECT_EQ(DubbingCues::cueSheetSRT(cues),
              QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\nsrc 0\n\n2\n00:00:02,000 --> 00:00:03,000\nsrc 1\n"));
}

TEST(ApplyTranslatedSheet, FillsEveryCueAndMarksTheUntranslated)
{
    // Carriage returns, a repeated number (the later wins), an extra number and
    // a block without a number line are all read as a translator may write them.
    const QString srt = QStringLiteral("1\r\n00:00 --> x\r\nuno\r\n\r\n2\r\n-->\r\n dos \r\nmás\r\n\r\n"
                                       "-->\nsin número\n\n3\n-->\ntres\n\n3\n-->\nTRES\n\n4\n-->\ncuatro\n\n"
                                       "+5\n-->\ncinco\n\n9\n-->\nnueve\n");
    // The last argument holds sheet numbers, so 2 marks the cue with `idx` 1.
    const auto cues = DubbingCues::applyTranslatedSheet(fiveCues(), srt, {2});
    ASSERT_EQ(cues.size(), 5u);
    EXPECT_EQ(cues[0].text, QStringLiteral("uno"));
    // Blanks are trimmed around the whole block only, so the one before the inner line break
    // stays.
    EXPECT_EQ(cues[1].text, QStringLiteral("dos \nmás"));
    EXPECT_EQ(cues[2].text, QStringLiteral("TRES"));
    // A number with a plus sign is read as that number.
    EXPECT_EQ(cues[4].text, QStringLiteral("cinco"));
    EXPECT_EQ(cues[1].untranslated, std::optional<bool>(true));
    EXPECT_EQ(cues[0].untranslated, std::optional<bool>(false));
    EXPECT_EQ(cues[0].text_src, QStringLiteral("src 0"));
}

TEST(ApplyTranslatedSheet, FailsWithMinusTwoWhenABlockIsMissingOrEmpty)
{
    // Block 3 fails in three ways: it is left out, it holds only blanks, or its number is spelled
    // as a word.
    for (const QString& srt : {QStringLiteral("1\n-->\na\n\n2\n-->\nb\n\n4\n-->\nd\n\n5\n-->\ne\n"),
                               QStringLiteral("1\n-->\na\n\n2\n-->\nb\n\n3\n-->\n  \n\n4\n-->\nd\n\n5\n-->\ne\n"),
                               QStringLiteral("1\n-->\na\n\n2\n-->\nb\n\nthree\n-->\nc\n\n4\n-->\nd\n\n5\n-->\ne\n")}) {
        try {
            DubbingCues::applyTranslatedSheet(fiveCues(), srt, {});
            // Reached only when nothing was thrown. FAIL leaves the test function, so the
            // remaining sheets are then not tried.
            FAIL() << srt.toStdString();
        } catch (const DubbingError& error) {
            EXPECT_EQ(error.code(), -2);
            EXPECT_EQ(error.description(), QStringLiteral("The local translator returned an incomplete cue sheet."));
        }
    }
}

TEST(ApplyTranslatedSheet, OwnSheetCopiesTheSourceTexts)
{
    const auto cues = fiveCues();
    // Without a translation the sheet carries the source texts, and reading it back must put each
    // one on its own cue.
    const auto copied = DubbingCues::applyTranslatedSheet(cues, DubbingCues::cueSheetSRT(cues), {});
    for (const DubbingCue& cue : copied) {
        EXPECT_EQ(cue.text, cue.text_src);
        EXPECT_EQ(cue.untranslated, std::optional<bool>(false));
    }
}

} // namespace
} // namespace qm
