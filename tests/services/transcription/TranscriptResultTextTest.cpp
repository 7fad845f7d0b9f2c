// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/TimedSegments.h"
#include "services/transcription/SrtText.h"
#include "services/transcription/TranscriptResultText.h"
#include "services/transcription/WordStampSegments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm {
namespace {

using test::timedSegment;

// Checks the text steps between raw recognition results and what is published, stored or exported,
// with all input built in memory. Results with segments pass through finalText, which cleans them
// and yields one speaker label slot per segment. Bare word times are instead grouped by
// segmentsFromWordStamps, whose line and segment building is also tested separately through
// wrapWordLines and appendWordGroupSegment. Either way the outcome is a list of
// TranscriptionSegment, the input that historySegment, speakerLabelsForSegments and srtText are
// tested with.
QStringList texts(const std::vector<TranscriptionSegment>& segments)
{
    QStringList all;
    for (const TranscriptionSegment& one : segments)
        all.append(one.text);
    return all;
}

// Has tokens at both ends and a run of three spaces inside, so one string exercises token removal,
// trimming and collapsing.
const QString tokenised = QStringLiteral("<|startoftranscript|><|en|> Hello   world<|0.00|>");

TEST(TranscriptCleaning, RemovesSpecialTokensAndCollapsesUnicodeWhiteSpace)
{
    EXPECT_EQ(cleanedTranscriptText(tokenised), QStringLiteral("Hello world"));
    // Covers a tab, a no-break space next to an em space, and a newline followed by an ideographic
    // space. Each inner run becomes one plain space; those at the ends vanish.
    EXPECT_EQ(cleanedTranscriptText(QStringLiteral("<|transcribe|>\tHello\u00A0\u2003world\n\u3000")),
              QStringLiteral("Hello world"));
    // "<b>" has no bars and "c|>" has no opening "<|", so neither is a token and the text must
    // come back unchanged.
    EXPECT_EQ(cleanedTranscriptText(QStringLiteral("a <b> | c|>")), QStringLiteral("a <b> | c|>"))
        << "only complete special tokens go";
}

TEST(FinalText, CleansTheTextAndEverySegment)
{
    const PublishedResult result = finalText(
        {WhisperResult{tokenised, {timedSegment(0, 1, tokenised)}, QStringLiteral("en")}});
    EXPECT_EQ(result.text, QStringLiteral("Hello world"));
    EXPECT_EQ(texts(result.segments), QStringList{QStringLiteral("Hello world")});
    EXPECT_EQ(result.language, QStringLiteral("en"));
    // The label list runs parallel to the segments even when no speaker is known: one segment
    // gives one empty label, not an empty list.
    EXPECT_EQ(result.speakerLabels, (std::vector<std::optional<QString>>{std::nullopt}));
}

TEST(FinalText, DropsStockLinesAndJoinsTheRemainingSegmentTextsOfAllResults)
{
    // Of the four segments, " First part. " is trimmed, the empty one adds nothing to the text,
    // "Thanks for watching!" is dropped and "Second part." is kept. The two remaining texts are
    // joined by a single space, and the results' own texts are ignored because segments still have
    // something to say.
    const PublishedResult result = finalText({
        WhisperResult{QStringLiteral("ignored when segments speak"),
                            {timedSegment(0, 1, QStringLiteral(" First part. ")), timedSegment(1, 2, QStringLiteral(""))},
                            QStringLiteral("de")},
        WhisperResult{QStringLiteral("second"),
                            {timedSegment(2, 3, QStringLiteral("Thanks for watching!")),
                             timedSegment(3, 4, QStringLiteral("Second part."))},
                            QStringLiteral("fr")},
    });
    EXPECT_EQ(result.text, QStringLiteral("First part. Second part."));
    EXPECT_EQ(texts(result.segments),
              (QStringList{QStringLiteral("First part."), QString(), QStringLiteral("Second part.")}))
        << "an empty segment stays, the stock line goes";
    EXPECT_EQ(result.language, QStringLiteral("de")) << "the first result's language";
    // Four segments came in and one was dropped, so three labels remain, matching the segments by
    // position.
    EXPECT_EQ(result.speakerLabels.size(), 3u);
}

TEST(FinalText, FallsBackToTheResultTextsWhenNoSegmentTextIsLeft)
{
    // The first result loses its only segment as a stock line, and the second one's segment cleans
    // to an empty string. With no segment text left, the result texts are cleaned and joined
    // instead: "Only" and "words" give "Only words". The emptied segment still stays in the list.
    const PublishedResult result = finalText({
        WhisperResult{QStringLiteral("<|en|> Only"), {timedSegment(0, 1, QStringLiteral("Thanks for watching"))}, {}},
        WhisperResult{QStringLiteral("  words  "), {timedSegment(1, 2, QStringLiteral("<|0.00|>"))}, {}},
    });
    EXPECT_EQ(result.text, QStringLiteral("Only words"));
    EXPECT_EQ(texts(result.segments), QStringList{QString()});

    // No results at all is valid input and gives empty values throughout, with no language rather
    // than an empty one.
    const PublishedResult none = finalText({});
    EXPECT_TRUE(none.text.isEmpty());
    EXPECT_TRUE(none.segments.empty());
    EXPECT_FALSE(none.language.has_value());
    EXPECT_TRUE(none.speakerLabels.empty());
}

TEST(ResultLanguageCode, AChosenLanguageWinsAndADetectedTagGivesItsPrimarySubtag)
{
    // An explicit choice wins whether detection disagrees or found nothing. With auto_, the part
    // before the first "-" or "_" is taken in lower case, so "pt_BR" gives "pt". "-_" has nothing
    // before its separator and therefore yields no language, just like an empty tag.
    const struct {
        std::optional<QString> detected;
        LanguageChoice choice;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("en"), LanguageChoice::ru, QStringLiteral("ru")},
        {std::nullopt, LanguageChoice::kk, QStringLiteral("kk")},
        {QStringLiteral("pt_BR"), LanguageChoice::auto_, QStringLiteral("pt")},
        {QStringLiteral("zh-Hans"), LanguageChoice::auto_, QStringLiteral("zh")},
        {QStringLiteral("EN"), LanguageChoice::auto_, QStringLiteral("en")},
        {QStringLiteral("fil"), LanguageChoice::auto_, QStringLiteral("fil")},
        {QStringLiteral("-_"), LanguageChoice::auto_, std::nullopt},
        {QString(), LanguageChoice::auto_, std::nullopt},
        {std::nullopt, LanguageChoice::auto_, std::nullopt},
    };
    for (const auto& example : cases)
        EXPECT_EQ(resultLanguageCode(example.detected, example.choice), example.expected) << example.detected.value_or("none").toStdString();
}

TEST(HistorySegmentOfResult, KeepsTimesWordsAndTheLabelAtItsPosition)
{
    TranscriptionSegment timed = timedSegment(1.5f, 2.5f, QStringLiteral("Hi there"));
    timed.words = std::vector<TranscriptionWordTiming>{{QStringLiteral(" Hi"), 1.5f, 2.0f, 0.9f},
                                                       {QStringLiteral(" there"), 2.0f, 2.5f, 0.8f}};
    const std::vector<std::optional<QString>> labels{std::nullopt, QStringLiteral("Speaker B")};

    const HistorySegment second = historySegment(1, timed, labels);
    // The fourth number of each word timing (0.9 and 0.8) has no counterpart in HistoryWord; only
    // text, start and end are carried over.
    EXPECT_EQ(second, (HistorySegment{1.5f, 2.5f, QStringLiteral("Hi there"), QStringLiteral("Speaker B"),
                                      std::vector<HistoryWord>{{QStringLiteral(" Hi"), 1.5f, 2.0f},
                                                               {QStringLiteral(" there"), 2.0f, 2.5f}}}));
    // Position 0 exists in the labels but holds no speaker.
    EXPECT_FALSE(historySegment(0, timed, labels).speakerId.has_value());
    EXPECT_FALSE(historySegment(2, timed, labels).speakerId.has_value()) << "past the end of the labels";

    timed.words = std::vector<TranscriptionWordTiming>{};
    // Absent words and an empty word list are different states and must stay distinct in the
    // history. The ASSERT also guards the dereference on the next line.
    ASSERT_TRUE(historySegment(0, timed, {}).words.has_value()) << "an empty list stays present";
    EXPECT_TRUE(historySegment(0, timed, {}).words->empty());
    timed.words.reset();
    EXPECT_FALSE(historySegment(0, timed, {}).words.has_value());
}

TEST(SpeakerLabels, EachSegmentTakesTheDisplayLabelOfItsLongestOverlap)
{
    const std::vector<TranscriptionSegment> segments{timedSegment(0, 4, QStringLiteral("a")),
                                                     timedSegment(4, 6, QStringLiteral("b")),
                                                     timedSegment(20, 21, QStringLiteral("c"))};
    // Without any spans the answer still has one empty entry per segment, so callers can index it
    // by segment.
    EXPECT_EQ(speakerLabelsForSegments(segments, {}),
              (std::vector<std::optional<QString>>{std::nullopt, std::nullopt, std::nullopt}));

    // Segment a (0 to 4) overlaps the first span for 1 s and the second for 3 s, so the second
    // wins. Segment b (4 to 6) shares 1 s with the second span only. Segment c touches neither and
    // gets no label. SPEAKER_01 displays as "Speaker B" even though no segment ends up with the
    // first speaker.
    const std::vector<DiarSpan> spans{{QStringLiteral("SPEAKER_00"), 0, 1}, {QStringLiteral("SPEAKER_01"), 1, 5}};
    EXPECT_EQ(speakerLabelsForSegments(segments, spans),
              (std::vector<std::optional<QString>>{QStringLiteral("Speaker B"), QStringLiteral("Speaker B"),
                                                   std::nullopt}));
}

std::vector<WordStamp> stamps(const QStringList& words, double start, double step, double length)
{
    std::vector<WordStamp> all;
    for (const QString& word : words) {
        all.push_back({word, start, start + length});
        start += step;
    }
    return all;
}

TEST(WrapWordLines, FillsLinesOfFortyTwoUserPerceivedCharacters)
{
    const QString forty(40, u'a');
    const QString thirtyNine(39, u'b');
    // The joining space counts: 40 + 1 + 2 is 43 and wraps, while 39 + 1 + 2 is exactly 42 and
    // still fits.
    EXPECT_EQ(wrapWordLines(stamps({forty, QStringLiteral("cd")}, 0, 1, 1)),
              (QStringList{forty, QStringLiteral("cd")}));
    EXPECT_EQ(wrapWordLines(stamps({thirtyNine, QStringLiteral("cd")}, 0, 1, 1)),
              QStringList{thirtyNine + QStringLiteral(" cd")});
    // Twenty decomposed "é" are forty UTF-16 units but twenty characters.
    const QString accented = QString(QStringLiteral("e\u0301")).repeated(20);
    // Counted in characters the line is 20 + 1 + 21 = 42 and fits; counted in UTF-16 units it
    // would be 62 and wrap.
    const QString twentyOne(21, u'x');
    EXPECT_EQ(wrapWordLines(stamps({accented, twentyOne}, 0, 1, 1)), QStringList{accented + u' ' + twentyOne});
    // A word longer than a line is never split. It stands alone, and its short neighbours do not
    // join it.
    const QString long43(43, u'z');
    EXPECT_EQ(wrapWordLines(stamps({QStringLiteral("a"), long43, QStringLiteral("b")}, 0, 1, 1)),
              (QStringList{QStringLiteral("a"), long43, QStringLiteral("b")}));
}

TEST(AppendWordGroupSegment, BuildsOneNumberedSegmentAndEmptiesTheGroup)
{
    // Two existing segments make the numbering visible: the new id is the count of segments
    // already there, so 2.
    std::vector<TranscriptionSegment> segments(2);
    std::vector<WordStamp> group;
    appendWordGroupSegment(group, segments);
    EXPECT_EQ(segments.size(), 2u) << "an empty group adds nothing";

    group = {{QStringLiteral("one"), 2.25, 2.5}, {QStringLiteral("two"), 2.5, 3.1}};
    appendWordGroupSegment(group, segments);
    EXPECT_TRUE(group.empty());
    ASSERT_EQ(segments.size(), 3u);
    TranscriptionSegment expected;
    expected.id = 2;
    expected.start = 2.25f;
    // Stamps are doubles and segments hold floats. Applying the same narrowing here keeps the
    // exact comparison below valid.
    expected.end = static_cast<float>(3.1);
    expected.text = QStringLiteral("one two");
    // The list holds one empty map; an empty list would not compare equal.
    expected.tokenLogProbs = {QMap<QString, float>()};
    EXPECT_EQ(segments.back(), expected);
    // The expected segment leaves temperature at its default, so this line is what pins the value
    // itself.
    EXPECT_EQ(segments.back().temperature, 1.0f);
    EXPECT_FALSE(segments.back().words.has_value());
}

TEST(SegmentsFromWordStamps, CutsAtPausesSpansSentenceEndsAndAThirdLine)
{
    EXPECT_TRUE(segmentsFromWordStamps({}).empty());

    // A 1.5-second pause opens a new segment at the word after it.
    std::vector<WordStamp> paused = stamps({"one", "two"}, 0, 0.5, 0.4);
    // "two" ends at 0.9, so starting at 2.4 gives the 1.5-second pause. The 0.1-second gap before
    // "two" does not cut.
    paused.push_back({QStringLiteral("three"), 2.4, 2.8});
    EXPECT_EQ(texts(segmentsFromWordStamps(paused)), (QStringList{"one two", "three"}));

    // Words every 0.5 s, each 0.4 s long: the word ending past 7 s opens the next group.
    const std::vector<TranscriptionSegment> spanned =
        segmentsFromWordStamps(stamps(QString("a b c d e f g h i j k l m n o p q").split(u' '), 0, 0.5, 0.4));
    // The 14th word, "n", runs from 6.5 to 6.9 and still fits. "o" starts at 7.0 but ends at 7.4,
    // more than 7 s after the group's start, so it opens the second one.
    ASSERT_EQ(spanned.size(), 2u);
    EXPECT_EQ(spanned[0].text, QStringLiteral("a b c d e f g h i j k l m n"));
    EXPECT_FLOAT_EQ(spanned[0].end, 6.9f);
    EXPECT_FLOAT_EQ(spanned[1].start, 7.0f);
    EXPECT_EQ(spanned[1].id, 1);

    // A sentence end closes a group only once it lasts more than 2.5 s.
    EXPECT_EQ(texts(segmentsFromWordStamps(stamps({"Short", "one.", "Next"}, 0, 1.0, 1.0))),
              QStringList{"Short one. Next"});
    // "one." above ends after 2.0 s, too short to close its group, while "here." ends after 3.0 s
    // and does.
    EXPECT_EQ(texts(segmentsFromWordStamps(stamps({"Longer", "one", "here.", "Next"}, 0, 1.0, 1.0))),
              (QStringList{"Longer one here.", "Next"}));

    // Two full lines close the group before the word that needs a third.
    const QString word(20, u'w');
    // Two words take 20 + 1 + 20 = 41 characters, so four fill two lines. "tail" would bring the
    // second line to 46 and need a third. Words 0.1 s apart without gaps keep the pause and
    // duration rules out of play.
    const std::vector<TranscriptionSegment> lined =
        segmentsFromWordStamps(stamps({word, word, word, word, QStringLiteral("tail")}, 0, 0.1, 0.1));
    ASSERT_EQ(lined.size(), 2u);
    EXPECT_EQ(lined[0].text, word + u' ' + word + u'\n' + word + u' ' + word);
    EXPECT_EQ(lined[1].text, QStringLiteral("tail"));
}

TEST(SrtTimestamp, RoundsToTheMillisecond)
{
    // 2.3f is slightly below 2.3 as a double, so cutting off instead of rounding would give 299
    // ms. 59.9996 rounds to 60000 ms and must carry into the minutes. Hours are padded to two
    // digits but may grow beyond them. Negative and non-finite times become zero.
    const struct {
        double seconds;
        const char* expected;
    } cases[] = {
        {3661.5, "01:01:01,500"},
        {static_cast<double>(2.3f), "00:00:02,300"},
        {0.0004, "00:00:00,000"},
        {59.9996, "00:01:00,000"},
        {360000.25, "100:00:00,250"},
        {-1.0, "00:00:00,000"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00,000"},
        {std::numeric_limits<double>::infinity(), "00:00:00,000"},
    };
    for (const auto& example : cases)
        EXPECT_EQ(srtTimestamp(example.seconds), QString::fromLatin1(example.expected)) << example.seconds;
}

TEST(SrtText, NumbersCuesAndEndsEachWithABlankLine)
{
    EXPECT_TRUE(srtText({}).isEmpty());
    // Text is trimmed before it is written. A segment without text keeps its number and times, and
    // its empty text line plus the closing blank line give three newlines in a row.
    EXPECT_EQ(srtText({timedSegment(0, 1.5f, QStringLiteral("  First\n")), timedSegment(1.5f, 2.3f, QString()),
                       timedSegment(3661.5f, 3662, QStringLiteral("Third"))}),
              QStringLiteral("1\n00:00:00,000 --> 00:00:01,500\nFirst\n\n"
                             "2\n00:00:01,500 --> 00:00:02,300\n\n\n"
                             "3\n01:01:01,500 --> 01:01:02,000\nThird\n\n"));
}

} // namespace
} // namespace qm
