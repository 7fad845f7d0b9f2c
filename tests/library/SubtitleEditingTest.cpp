// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SubtitleEditing.h"
#include "library/SubtitleUndoHistory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace SubtitleEditing;

HistorySegment segment(float start, float end, const QString& text, std::optional<QString> speaker = {},
                       std::optional<std::vector<HistoryWord>> words = {})
{
    return {start, end, text, std::move(speaker), std::move(words)};
}

TEST(SubtitleEditingTest, TimeFieldsReadWhatIsTypedAndClampToTheSegment)
{
    struct Case {
        const char* typed;
        bool isStart;
        std::optional<float> change; // on a segment from 0 s to 10 s
    };
    const Case cases[] = {
        {"1:30", false, 90.0f},  {"0:1:30", false, 90.0f}, {"90", false, 90.0f},   {"1:", false, 1.0f},
        {":1", false, 1.0f},     {" 12.5\t", false, 12.5f}, {"1,5", false, {}},     {"abc", false, {}},
        {"1:2:3:4", false, {}},  {"", false, {}},          {"inf", false, {}},      {"1e40", false, {}},
        {"-5", true, {}},        {"4", true, 4.0f},        {"11", true, 10.0f},     {"-5", false, 0.0f},
        {"10", false, {}},       {"\x01" "1", false, {}},  {"0x1p3", false, {}},
    };
    const HistorySegment fromZero = segment(0, 10, QStringLiteral("x"));
    for (const Case& c : cases)
        EXPECT_EQ(fieldTimeChange(fromZero, c.isStart, QString::fromLatin1(c.typed)), c.change) << c.typed;
    // A negative start reads as 0: a change only where the start was later.
    EXPECT_EQ(fieldTimeChange(segment(3, 10, {}), true, QStringLiteral("-5")), 0.0f);
    // An end typed before the start becomes the start.
    EXPECT_EQ(fieldTimeChange(segment(3, 10, {}), false, QStringLiteral("1")), 3.0f);
}

TEST(SubtitleEditingTest, TimecodesRoundToTheMillisecond)
{
    EXPECT_EQ(fieldTimecode(0.25f), QStringLiteral("0:00.250"));
    EXPECT_EQ(fieldTimecode(83.5f), QStringLiteral("1:23.500"));
    EXPECT_EQ(fieldTimecode(3725), QStringLiteral("62:05.000"));
    EXPECT_EQ(fieldTimecode(0.7f), QStringLiteral("0:00.700"));
    EXPECT_EQ(subtitleTimecode(0), QStringLiteral("00:00:00,000"));
    EXPECT_EQ(subtitleTimecode(3725.5f), QStringLiteral("01:02:05,500"));
    EXPECT_EQ(subtitleTimecode(0.7f), QStringLiteral("00:00:00,700"));
    EXPECT_EQ(subtitleTimecode(360000), QStringLiteral("100:00:00,000"));
    EXPECT_EQ(playbackClock(125.9), QStringLiteral("2:05"));
    EXPECT_EQ(playbackClock(3725), QStringLiteral("62:05"));
}

TEST(SubtitleEditingTest, SpeakersInUseComeFirstThenTheFixedNames)
{
    const Segments segments{segment(0, 1, {}, QStringLiteral("SPEAKER_01")), segment(1, 2, {}),
                            segment(2, 3, {}, QStringLiteral("Speaker B")),
                            segment(3, 4, {}, QStringLiteral("SPEAKER_01"))};
    EXPECT_EQ(speakerChoices(segments),
              (QStringList{"SPEAKER_01", "Speaker B", "Speaker A", "Speaker C", "Speaker D", "Speaker E", "Speaker F"}));
    EXPECT_EQ(speakerPrefix(segment(0, 1, {}, QString())), QStringLiteral("[] "));
}

TEST(SubtitleEditingTest, SplitBeforeAWordKeepsTheFollowingTimes)
{
    const Segments segments{segment(0, 3, QStringLiteral("a b c")), segment(3, 4, QStringLiteral("d"))};
    const auto split = splitSegment(segments, 0, 1);
    ASSERT_TRUE(split);
    const Segments expected{
        segment(0, 1, QStringLiteral("a"), {}, std::vector<HistoryWord>{{QStringLiteral("a"), 0, 1}}),
        segment(1, 3, QStringLiteral("b c"), {},
                std::vector<HistoryWord>{{QStringLiteral(" b"), 1, 2}, {QStringLiteral(" c"), 2, 3}}),
        segment(3, 4, QStringLiteral("d"))};
    EXPECT_EQ(*split, expected);

    // Stored words that spell the text with other spacing are the ones cut.
    const std::vector<HistoryWord> stored{{QStringLiteral(" Hello"), 0.2f, 0.6f}, {QStringLiteral(" world"), 0.9f, 1.4f}};
    const Segments spaced{segment(0, 2, QStringLiteral("Hello  world"), QStringLiteral("S1"), stored)};
    const auto atWorld = splitSegment(spaced, 0, 1);
    ASSERT_TRUE(atWorld);
    EXPECT_EQ((*atWorld)[0], segment(0, 0.6f, QStringLiteral("Hello"), QStringLiteral("S1"),
                                      std::vector<HistoryWord>{stored[0]}));
    EXPECT_EQ((*atWorld)[1], segment(0.9f, 2, QStringLiteral("world"), QStringLiteral("S1"),
                                      std::vector<HistoryWord>{stored[1]}));

    EXPECT_FALSE(splitSegment(segments, 0, 0));
    EXPECT_FALSE(splitSegment(segments, 0, 3));
    EXPECT_FALSE(splitSegment(segments, 5, 1));
}

TEST(SubtitleEditingTest, DisplayWordsFallBackToAnEvenSpread)
{
    // Words that no longer spell the text are replaced; a line end with its
    // carriage return does not cut.
    const std::vector<HistoryWord> stale{{QStringLiteral(" old"), 0, 1}};
    const auto words = wordsForDisplay(segment(1, 1.001f, QStringLiteral("x\r\ny\nz"), {}, stale));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].word, QStringLiteral("x\r\ny"));
    EXPECT_EQ(words[1].word, QStringLiteral(" z"));
    EXPECT_FLOAT_EQ(words[1].start, 1.01f); // at least 0.01 s each
    EXPECT_TRUE(wordsForDisplay(segment(0, 1, QStringLiteral(" \n "))).empty());
}

TEST(SubtitleEditingTest, InsertedPhrasesFitTheGap)
{
    struct Case {
        std::optional<float> nextStart;
        float end;
    };
    for (const Case& c : {Case{std::nullopt, 12.0f}, Case{11.0f, 11.0f}, Case{10.2f, 10.5f}, Case{20.0f, 13.0f}}) {
        Segments segments{segment(5, 10, QStringLiteral("a"), QStringLiteral("S1"), std::vector<HistoryWord>{})};
        if (c.nextStart)
            segments.push_back(segment(*c.nextStart, 30, QStringLiteral("b")));
        const auto inserted = insertPhraseAfter(segments, 0);
        ASSERT_TRUE(inserted);
        EXPECT_EQ((*inserted)[1], segment(10, c.end, QString(), QStringLiteral("S1"))) << c.end;
        EXPECT_EQ(inserted->size(), segments.size() + 1);
    }
}

TEST(SubtitleEditingTest, MergeJoinsTextsWordsAndTimes)
{
    const std::vector<HistoryWord> world{{QStringLiteral(" world."), 1, 2}};
    const Segments segments{segment(0, 1, QStringLiteral("Hello"), QStringLiteral("S1")),
                            segment(1, 2, QStringLiteral("world."), QStringLiteral("S2"), world)};
    const auto merged = mergeWithNext(segments, 0);
    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, (Segments{segment(0, 2, QStringLiteral("Hello world."), QStringLiteral("S1"), world)}));

    const Segments emptyFirst{segment(0, 1, QString()), segment(1, 2, QStringLiteral("world."))};
    EXPECT_EQ(mergeWithNext(emptyFirst, 0)->front(),
              segment(0, 2, QStringLiteral("world."), {}, std::vector<HistoryWord>{}));
    EXPECT_FALSE(mergeWithNext(segments, 1));
    EXPECT_FALSE(deleteSegment(segments, 2));
    EXPECT_EQ(deleteSegment(segments, 0)->front().text, QStringLiteral("world."));
}

TEST(SubtitleEditingTest, ThePlayheadLightsSegmentsAndWordsOnHalfOpenIntervals)
{
    const HistorySegment first = segment(0, 2, {});
    const HistorySegment second = segment(2, 4, {});
    EXPECT_TRUE(isSegmentActive(first, 0));
    EXPECT_FALSE(isSegmentActive(first, 2.0));
    EXPECT_TRUE(isSegmentActive(second, 2.0));
    EXPECT_FALSE(isSegmentActive(second, 4.0));
    EXPECT_FALSE(isSegmentActive(segment(1, 1, {}), 1.0));
    EXPECT_FALSE(isSegmentActive(first, std::nan("")));

    const HistoryWord word{QStringLiteral(" a"), 1.0f, 1.4f};
    EXPECT_TRUE(isWordCurrent(word, 1.0f));
    EXPECT_FALSE(isWordCurrent(word, 1.4f));

    EXPECT_DOUBLE_EQ(playbackStep(30), 1.5);
    EXPECT_DOUBLE_EQ(playbackStep(10), 1.0);
    EXPECT_DOUBLE_EQ(playbackStep(3600), 10.0);
}

TEST(SubtitleEditingTest, UndoCoalescesRunsOfOneFieldAndKeepsTheNewest200)
{
    using Keys = std::vector<std::optional<QString>>;
    const auto text = SubtitleUndoHistory::textKey;
    struct Case {
        const char* name;
        Keys keys;
        std::size_t steps;
    };
    const Case cases[] = {
        {"typing in one field", Keys(10, text(4)), 1},
        {"segment 4, 5, then 4 again", {text(4), text(4), text(5), text(4)}, 3},
        {"start then end of one segment", {SubtitleUndoHistory::startKey(3), SubtitleUndoHistory::endKey(3)}, 2},
        {"the start twice", {SubtitleUndoHistory::startKey(3), SubtitleUndoHistory::startKey(3)}, 1},
        {"a keyless edit between", {text(4), std::nullopt, text(4)}, 3},
        {"keyless edits always record", {std::nullopt, std::nullopt}, 2},
    };
    for (const Case& c : cases) {
        SubtitleUndoHistory history;
        for (const auto& key : c.keys)
            history.push({}, key);
        EXPECT_EQ(history.size(), c.steps) << c.name;
    }

    SubtitleUndoHistory history;
    for (int i = 0; i < 201; ++i)
        history.push({segment(float(i), float(i) + 1, {})}, std::nullopt);
    EXPECT_EQ(history.size(), 200u);
    std::optional<SubtitleUndoHistory::Segments> oldest;
    for (int i = 0; i < 200; ++i)
        oldest = history.undo();
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(oldest->front().start, 1.0f); // the snapshot of the first step is gone
    EXPECT_FALSE(history.undo());

    // Undo ends a run: the same key records again afterwards.
    history.push({}, text(1));
    history.undo();
    history.push({}, text(1));
    EXPECT_EQ(history.size(), 1u);
}

const Segments twoSegments{segment(1.0f, 2.5f, QStringLiteral("Hello"), QStringLiteral("S1")),
                           segment(3.0f, 4.0f, QStringLiteral("World"))};

TEST(SubtitleEditingTest, WritersGiveTheExpectedFiles)
{
    EXPECT_EQ(srtDocument(twoSegments), QStringLiteral("1\n00:00:01,000 --> 00:00:02,500\n[S1] Hello\n\n"
                                                       "2\n00:00:03,000 --> 00:00:04,000\nWorld\n"));
    EXPECT_EQ(vttDocument(twoSegments), QStringLiteral("WEBVTT\n\n00:00:01.000 --> 00:00:02.500\n[S1] Hello\n\n"
                                                       "00:00:03.000 --> 00:00:04.000\nWorld\n"));
    EXPECT_EQ(plainTextDocument(twoSegments), QStringLiteral("[S1] Hello\nWorld"));
    EXPECT_EQ(srtDocument({}), QString());
    EXPECT_EQ(vttDocument({}), QStringLiteral("WEBVTT\n\n"));
    EXPECT_EQ(plainTextDocument({}), QString());
}

// The cues of a WebVTT file as a reader sees them: blocks end at a blank
// line, the first line holds the timing, and the three escapes are read back.
QStringList vttCueTexts(const QString& document)
{
    QStringList texts;
    if (!document.endsWith(u'\n'))
        return {QStringLiteral("no final line feed")};
    const QStringList blocks = document.chopped(1).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < blocks.size(); ++i) {
        QStringList lines = blocks[i].split(u'\n');
        if (!lines.takeFirst().contains(QStringLiteral(" --> ")))
            return {QStringLiteral("cue without timing: ") + blocks[i]};
        if (lines.join(u'\n').contains(QStringLiteral("-->")))
            return {QStringLiteral("timing arrow in cue text: ") + blocks[i]};
        QString text = lines.join(u'\n');
        if (text.contains(u'<'))
            return {QStringLiteral("markup in cue text: ") + blocks[i]};
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        texts << text;
    }
    return texts;
}

TEST(SubtitleEditingTest, CueTextsSurviveMarkupAndBlankLines)
{
    const Segments marked{segment(0, 1, QStringLiteral("a & <b> --> c")), segment(1, 2, QStringLiteral("&amp;"))};
    EXPECT_EQ(vttCueTexts(vttDocument(marked)), (QStringList{"a & <b> --> c", "&amp;"}));

    const Segments blank{segment(0, 1, QStringLiteral("one\n\n \nline")), segment(1, 2, QStringLiteral("\nnext\n"))};
    EXPECT_EQ(vttCueTexts(vttDocument(blank)), (QStringList{"one\nline", "next"}));
    EXPECT_EQ(srtDocument(blank), QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\none\nline\n\n"
                                                 "2\n00:00:01,000 --> 00:00:02,000\nnext\n"));
}

} // namespace
} // namespace qm
