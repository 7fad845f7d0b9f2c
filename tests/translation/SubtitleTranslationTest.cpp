// SPDX-License-Identifier: GPL-3.0-or-later
// Subtitle documents read and written back in their shape, cue budgets, and
// whole files translated in numbered batches through the in-process model.
#include "translation/engine/SubtitleBatches.h"

#include "platform/http/HttpError.h"
#include "support/LoggedText.h"
#include "support/OnWorker.h"
#include "translation/FakeEngine.h"
#include "translation/engine/EngineError.h"
#include "translation/engine/SubtitleBatchRequest.h"
#include "translation/engine/SubtitleDocuments.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace TranslationEngine;

// An SRT document of `cues` cues "<prefix> <n>"; as written back (with its
// final line feed) when `written`.
QString srt(int cues, const QString& prefix = u"Line"_qs, bool written = false,
            const std::function<QString(int)>& textOf = {})
{
    QStringList blocks;
    // Start and end are the same second, so cue 45 has 00:00:45,000 twice; the modulo keeps the
    // seconds valid, and times repeat from cue 61 on. The text is joined on after the arg calls,
    // so a percent sign in it is never taken for a placeholder.
    for (int i = 1; i <= cues; ++i)
        blocks.append(u"%1\n00:00:%2,000 --> 00:00:%3,000\n"_qs.arg(i)
                          .arg(i % 60, 2, 10, QChar(u'0'))
                          .arg(i % 60, 2, 10, QChar(u'0'))
                      + (textOf ? textOf(i) : prefix + u' ' + QString::number(i)));
    // Each block already ends without a line feed, so the join leaves one blank line between cues.
    // The renderer ends the file with one more line feed, which `written` adds for comparisons.
    return blocks.join(u"\n\n"_qs) + (written ? u"\n"_qs : QString());
}

// The numbered lines of a batch message.
std::vector<std::pair<int, QString>> numberedLines(const QString& message)
{
    static const QRegularExpression line(uR"(^\[(\d+)\] \(≤\d+\) (.*)$)"_qs);
    std::vector<std::pair<int, QString>> out;
    for (const QString& text : message.split(u'\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            out.emplace_back(match.captured(1).toInt(), match.captured(2));
    }
    return out;
}

// Answers every numbered line with "EN <text>", except the numbers `skip` says.
std::function<QString(const ChatRequest&)> answering(std::function<bool(int)> skip = [](int) { return false; })
{
    // `skip` is captured by copy, so the returned function stays usable after this call has ended.
    return [skip](const ChatRequest& request) {
        QStringList reply;
        for (const auto& [number, text] : numberedLines(request.prompt)) {
            if (!skip(number))
                reply.append(u"[%1] EN %2"_qs.arg(number).arg(text));
        }
        // A model that leaves every asked cue out still says something.
        return reply.isEmpty() ? u"(nothing)"_qs : reply.join(u'\n');
    };
}

// Sends whole documents through translateSubtitleBatches on a worker, with a fake that by default
// answers each numbered cue. Tests that need gaps, errors or odd replies replace `engine.reply`
// before they translate.
class SubtitleTranslationTest : public ::testing::Test {
protected:
    SubtitleTranslationTest() : scope(engine.services(&clock)) { engine.reply = answering(); }

    SubtitleRequest request(const QString& document)
    {
        SubtitleRequest r;
        r.document = document;
        r.targetLanguage = u"en"_qs;
        r.server = builtInServer({});
        // Collects each call as a pair of done and total, counted in batches. The list is never
        // cleared, so a test with several runs finds the latest at the back.
        r.onProgress = [this](int done, int total) { progress.emplace_back(done, total); };
        return r;
    }

    ChunkReport translate(const SubtitleRequest& r)
    {
        return test::onWorker([&] { return translateSubtitleBatches(r, {}); });
    }

    // Catches only EngineError, so another exception still fails the test. The fixed text for a
    // run that succeeds makes the comparison in the test fail readably.
    QString failure(const SubtitleRequest& r)
    {
        try {
            translate(r);
        } catch (const EngineError& error) {
            return error.message();
        }
        return u"(no failure)"_qs;
    }

    // `scope` holds services that point at `engine` and `clock`, so it must stay declared after
    // them.
    test::FakeEngine engine;
    test::JumpingClock clock;
    ScopedEngineServices scope;
    std::vector<std::pair<int, int>> progress;
};

TEST(SubtitleDocumentTest, ByteOrderMarkAndCrlfAreReadAndWrittenAsPlainLf)
{
    const QString crlf = QChar(0xFEFF) + u"1\r\n00:00:01,000 --> 00:00:03,500\r\nHallo\r\n\r\n2\r\n00:00:04,000 --> "
                                         u"00:00:05,000\r\nWelt\r\n"_qs;
    const SubtitleDocument document = parseSubtitleDocument(crlf);
    ASSERT_EQ(document.cues.size(), 2u);
    // The budget is the time on screen at 17 characters a second: 2.5 s give 42.5, rounded to 43.
    EXPECT_EQ(document.cues[0], (Cue{u"1"_qs, u"00:00:01,000 --> 00:00:03,500"_qs, u"Hallo"_qs, 43}));
    EXPECT_EQ(renderSubtitleDocument(document, {}, false),
              u"1\n00:00:01,000 --> 00:00:03,500\nHallo\n\n2\n00:00:04,000 --> 00:00:05,000\nWelt\n\n"_qs);
}

TEST(SubtitleDocumentTest, BudgetsFollowTheOnScreenTime)
{
    // Budgets are held between 15 and 84: 0.2 s would give 3.4 and becomes 15, 10 s would give 170
    // and becomes 84. A time that runs backwards or has two arrows gets the lowest budget, an
    // endless one the highest.
    const std::vector<std::pair<QString, qint64>> cases = {
        {u"00:00:01,000 --> 00:00:03,500"_qs, 43},
        {u"00:01.000 --> 00:04.000 align:start position:10%"_qs, 51},
        {u"00:00:05,000 --> 00:00:03,000"_qs, 15},
        {u"00:00:01,000 --> 00:00:02,000 --> 00:00:03,000"_qs, 15},
        {u"00:00:00,000 --> 00:00:10,000"_qs, 84},
        {u"00:00:00,000 --> 00:00:00,200"_qs, 15},
        {u"00:00:00,000 --> 00:00:02,000"_qs, 34},
        {u"00:00:00,000 --> inf"_qs, 84},
    };
    for (const auto& [timecode, budget] : cases)
        EXPECT_EQ(cueBudget(cueDuration(timecode)), budget) << timecode.toStdString();
}

TEST(SubtitleDocumentTest, WebVttHeaderNotesAndOddBlocksKeepTheirPlaces)
{
    // Block 5 has a time but no text, and "stray text" has no time, so neither counts as a cue;
    // both must still come back in their places.
    const QString vtt = u"webvtt\n\nNOTE a note\n\n00:01.000 --> 00:03.000\nHello\n\n\n5\n00:04.000 --> 00:05.000\n\n"
                        u"stray text\n\n6\n00:06.000 --> 00:07.000\nLast\n"_qs;
    const SubtitleDocument document = parseSubtitleDocument(vtt);
    EXPECT_TRUE(document.isWebVTT);
    EXPECT_EQ(document.header, u"webvtt"_qs);
    ASSERT_EQ(document.cues.size(), 2u);
    EXPECT_EQ(document.cues[0].index, QString());
    EXPECT_EQ(document.cues[0].budget, 34);
    EXPECT_EQ(document.cues[1].text, u"Last\n"_qs);
    // Rendering adds one line feed to what was read, even if the text already ends in one or is
    // empty.
    EXPECT_EQ(renderSubtitleDocument(document, {}, false), vtt + u'\n');
    EXPECT_EQ(renderSubtitleDocument(parseSubtitleDocument(QString()), {}, false), u"\n"_qs);
    EXPECT_EQ(renderSubtitleDocument(parseSubtitleDocument(u"\n"_qs), {}, false), u"\n\n"_qs);
}

TEST(SubtitleDocumentTest, CueIdsChangeWithTheCueAndTheCount)
{
    const SubtitleDocument document = parseSubtitleDocument(srt(3));
    const auto first = cueResumeChunk(document.cues[0], 0, 3);
    // The separator carries the cue's number and time, so the id depends on these as well as on
    // the text, the position and the count of cues.
    EXPECT_EQ(first.separator, u"1\n00:00:01,000 --> 00:00:01,000"_qs);
    EXPECT_EQ(first.source, u"Line 1"_qs);
    EXPECT_EQ(first.id, TranslationResumeStore::chunkId(0, 3, u"Line 1"_qs, first.separator));
    Cue changed = document.cues[0];
    changed.text += u'!';
    // One changed character gives a new id, so a stored translation is not taken for a cue that
    // has been edited.
    EXPECT_NE(cueResumeChunk(changed, 0, 3).id, first.id);
    EXPECT_EQ(cueResumeChunk(document.cues[1], 1, 3).id, cueResumeChunk(document.cues[1], 1, 3).id);
    EXPECT_NE(cueResumeChunk(document.cues[1], 1, 4).id, cueResumeChunk(document.cues[1], 1, 3).id);
}

TEST(SubtitleReplyTest, NumberedLinesAreReadBackWithTheirContinuations)
{
    // The later [2] replaces the earlier one together with its continuation "morning", and "extra"
    // then joins it. The line marked with a non-ASCII digit neither opens a cue 3 nor continues
    // cue 1 or 2.
    const auto reply = parseCueReply(u"[1] Hello\n  [2] (≤30)  Good  \nmorning\n[2] Hi\n[٣] drop me\nextra"_qs);
    EXPECT_EQ(reply, (std::map<qint64, QString>{{1, u"Hello"_qs}, {2, u"Hi\nextra"_qs}}));
    // An echoed budget and the spaces around the text are removed, while the line break before a
    // continuation is kept.
    EXPECT_EQ(parseCueReply(u"[2] (≤30)  Good  \nmorning"_qs).at(2), u"Good\nmorning"_qs);
    EXPECT_TRUE(parseCueReply(u"no markers\nat all"_qs).empty());
    // A line break inside a cue is sent as ⏎, so that each cue takes exactly one line of the
    // message.
    EXPECT_EQ(batchMessage({{1, Cue{{}, {}, u"one line"_qs, 30}}, {2, Cue{{}, {}, u"two\nlines"_qs, 45}}}),
              u"[1] (≤30) one line\n[2] (≤45) two ⏎ lines"_qs);
}

TEST_F(SubtitleTranslationTest, FortyFiveCuesGoInThreeBatchesWithProgressInBatches)
{
    const ChunkReport report = translate(request(srt(45)));
    // 45 cues make batches of 20, 20 and 5. The first report comes before any batch is done, hence
    // four entries for three batches.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(engine.recorded().size(), 3u);
    // Chunks are counted in cues here, unlike the progress, which counts batches.
    EXPECT_EQ(report.chunkCount, 45);
    EXPECT_TRUE(report.failedChunks.empty());
    EXPECT_EQ(report.translation, srt(45, u"EN Line"_qs, true));
    // The second batch's prompt carries the last three translations of the first.
    EXPECT_TRUE(engine.recorded()[1].instructions.endsWith(
        u"translated as:\nEN Line 18\nEN Line 19\nEN Line 20"_qs));
    EXPECT_TRUE(engine.recorded()[0].instructions.startsWith(
        u"/no_think\nYou are a professional subtitle translator. Translate subtitles to English."_qs));
}

TEST_F(SubtitleTranslationTest, MissingCuesAreAskedAgainUnderTheirNumbers)
{
    int round = 0;
    engine.reply = [&round](const ChatRequest& request) {
        ++round;
        // The inner lambda takes `round` by value. Only the first reply leaves out cues 3 and 5,
        // so the second round can complete the batch.
        return answering([round](int n) { return round == 1 && (n == 3 || n == 5); })(request);
    };
    const ChunkReport report = translate(request(srt(5)));
    ASSERT_EQ(engine.recorded().size(), 2u);
    // The cues keep their numbers 3 and 5 when asked again; numbering them 1 and 2 would put the
    // answers on the wrong cues.
    EXPECT_EQ(numberedLines(engine.recorded()[1].prompt),
              (std::vector<std::pair<int, QString>>{{3, u"Line 3"_qs}, {5, u"Line 5"_qs}}));
    EXPECT_TRUE(test::loggedLines().contains(
        u"SRT batch 1: 3/5 cues parsed; round 1 will request only missing cues"_qs));
    EXPECT_TRUE(report.failedChunks.empty());

    // Never answered in three rounds: kept in its source and listed.
    engine.reply = answering([](int n) { return n == 7; });
    const ChunkReport partly = translate(request(srt(20)));
    // A failed cue is listed by its number counted from one, and the other 19 keep their
    // translations.
    EXPECT_EQ(partly.failedChunks, std::vector<int>{7});
    EXPECT_TRUE(partly.translation.contains(u"\nLine 7\n\n"_qs));
    EXPECT_TRUE(partly.translation.contains(u"\nEN Line 8\n"_qs));
}

TEST_F(SubtitleTranslationTest, AnOutputLimitOnTwentyCuesAsksForTwoHalves)
{
    engine.reply = [](const ChatRequest& request) {
        // Only the full batch fails, so the requests are cues 1 to 20, then 1 to 10, then 11 to
        // 20.
        if (numberedLines(request.prompt).size() == 20)
            throw EngineError(u"cut"_qs, EngineError::Kind::outputLimit);
        return answering()(request);
    };
    const ChunkReport report = translate(request(srt(20)));
    const std::vector<ChatRequest> sent = engine.recorded();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(numberedLines(sent[1].prompt).size(), 10u);
    EXPECT_EQ(numberedLines(sent[2].prompt).front().first, 11);
    EXPECT_TRUE(test::loggedLines().contains(u"SRT batch 1: output limit, splitting 20 cues at depth 1"_qs));
    EXPECT_EQ(report.translation, srt(20, u"EN Line"_qs, true));
}

TEST_F(SubtitleTranslationTest, FilesWithoutATranslationFailClearly)
{
    engine.reply = [](const ChatRequest&) { return u"I cannot help with that."_qs; };
    // With no cue translated the whole file fails, where a single missing cue would only be listed
    // in `failedChunks`.
    EXPECT_EQ(failure(request(srt(3))),
              u"Subtitle translation failed: 0/3 cues translated — check the translation engine"_qs);
    // A file whose lines end in a lone carriage return holds no cue it can read.
    QString crOnly = srt(3);
    crOnly.replace(u'\n', u'\r');
    EXPECT_EQ(failure(request(crOnly)), u"Subtitle translation failed: no subtitle cues found"_qs);
    engine.reply = [](const ChatRequest&) { return u"  \n "_qs; };
    // A blank reply fails with its own message, not with the count of translated cues.
    EXPECT_EQ(failure(request(srt(2))), u"empty model response"_qs);

    // An empty document is an empty result.
    const ChunkReport empty = translate(request(QString()));
    // The fake still gives the blank reply that failed just above, so this result also shows that
    // nothing was asked.
    EXPECT_EQ(empty.translation, u"\n"_qs);
    EXPECT_EQ(empty.chunkCount, 0);
    EXPECT_EQ(progress.back(), std::make_pair(0, 0));
}

TEST_F(SubtitleTranslationTest, ABareMarkerIsNoTranslationAndRepliesCannotBreakTheFile)
{
    engine.reply = [](const ChatRequest& request) {
        // Cues 2 and 4 are left out of the normal answer and then added by hand: 4 as a marker
        // with no text, 2 with a blank line and an arrow in it.
        QString reply = answering([](int n) { return n == 4 || n == 2; })(request);
        return reply + u"\n[4]\n[2] First line\n\nAfter a blank --> here\n\n"_qs;
    };
    const ChunkReport report = translate(request(srt(5)));
    EXPECT_EQ(report.failedChunks, std::vector<int>{4});
    EXPECT_TRUE(report.translation.contains(u"\nLine 4\n"_qs));
    // Reading the output again shows whether it kept its shape. A blank line would end cue 2 early
    // and "-->" could pass for a time line, so the first is dropped and the second becomes "->".
    const SubtitleDocument reread = parseSubtitleDocument(report.translation);
    ASSERT_EQ(reread.cues.size(), 5u);
    EXPECT_EQ(reread.cues[1].text, u"First line\nAfter a blank -> here"_qs);
    EXPECT_TRUE(reread.keptBlocks.empty());
}

TEST_F(SubtitleTranslationTest, ABatchAlreadyInTheTargetLanguageIsKeptAndTheFileGoesOn)
{
    // The second batch: one cue of Russian dialogue.
    const QString document = srt(21, {}, false, [](int i) {
        // Cue 21 is the first past a batch of 20, so the Russian line makes up the second batch
        // alone.
        return i == 21 ? u"Это уже русская реплика целиком и полностью"_qs : u"Line %1"_qs.arg(i);
    });
    SubtitleRequest r = request(document);
    r.sourceLanguage = u"en"_qs;
    r.targetLanguage = u"ru"_qs;
    const ChunkReport report = translate(r);
    // Only the first batch was sent. The second is refused before the engine is asked, and its
    // source text is kept without being listed as failed.
    EXPECT_EQ(engine.recorded().size(), 1u);
    EXPECT_TRUE(report.translation.contains(u"Это уже русская реплика целиком и полностью"_qs));
    EXPECT_TRUE(report.failedChunks.empty());
}

TEST_F(SubtitleTranslationTest, StoredCuesAreReusedAndFreshOnesStored)
{
    QHash<QString, QString> stored;
    SubtitleRequest r = request(srt(3));
    // The first run starts with no stored texts, so the callback is called for all three cues and
    // files each text under its chunk id.
    r.resume = ChunkResume{{}, [&stored](const TranslationResumeStore::Chunk& chunk, const QString& text) {
                               stored.insert(chunk.id, text);
                           }};
    translate(r);
    EXPECT_EQ(stored.size(), 3);
    r.resume = ChunkResume{stored, [](const TranslationResumeStore::Chunk&, const QString&) {
                               ADD_FAILURE() << "a reused cue was stored again";
                           }};
    EXPECT_EQ(translate(r).translation, srt(3, u"EN Line"_qs, true));
    // This is the first run's request; with every cue found in `stored`, the second run asks for
    // nothing.
    EXPECT_EQ(engine.recorded().size(), 1u);
}

TEST_F(SubtitleTranslationTest, ABatchFailingTransientlyKeepsItsSourceAndTheNextIsAsked)
{
    engine.reply = [](const ChatRequest& request) {
        // Recognises the second batch by the text of its first cue, so each attempt at it times
        // out while the first and third are answered.
        if (numberedLines(request.prompt).front().second == u"Line 21"_qs)
            throw HttpError(HttpError::Kind::TimedOut);
        return answering()(request);
    };
    const ChunkReport report = translate(request(srt(45)));
    // Cues 21 to 40 are listed as failed, but the run goes on to the last five.
    EXPECT_EQ(report.failedChunks.size(), 20u);
    EXPECT_EQ(report.failedChunks.front(), 21);
    // One request for the first batch, three attempts at the second, one for the third; the two
    // pauses checked below lie between those three attempts.
    EXPECT_EQ(engine.recorded().size(), 1u + 3u + 1u);
    EXPECT_TRUE(test::loggedLines().contains(u"SRT batch 2/3 exhausted transient retries: "_qs));
    EXPECT_EQ(clock.pauses().size(), 2u);
}

} // namespace
} // namespace qm
