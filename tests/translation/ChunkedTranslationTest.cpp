// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of any length through the in-process model: one request or chunks,
// the book memory carried from chunk to chunk, resume, progress, chunks that
// keep their source, and the glossary pre-scan.
#include "translation/engine/ChunkedTranslation.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpError.h"
#include "support/LoggedText.h"
#include "support/OnWorker.h"
#include "translation/FakeEngine.h"
#include "translation/engine/BookMemory.h"
#include "translation/engine/EngineError.h"
#include "translation/engine/GlossaryPrescan.h"
#include "translation/engine/RouteAndWarmUp.h"
#include "llm/MLXError.h"
#include "base/CancellationError.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace TranslationEngine;

// Runs translateChunked against a FakeEngine whose reply function answers in place of a model,
// then compares the joined text, the ChunkReport, the progress and the recorded requests.
// Bookkeeper requests pass through the same engine as translations, so isBookkeeping tells them
// apart by how their instructions begin. The engine's services have to be installed through
// ScopedEngineServices before a call, and the calls that reach the model run through
// test::onWorker. The later tests call the bookkeeper, pre-scan and warm-up functions directly.
bool isBookkeeping(const ChatRequest& request)
{
    return request.instructions.startsWith(u"You are a translation-memory bookkeeper"_qs);
}

class ChunkedTranslationTest : public ::testing::Test {
protected:
    // The default reply wraps the prompt in T(…), so a joined translation shows which chunks were
    // sent, where they were cut and which were left as source. The bookkeeper branch has to come
    // first, or its request would be answered with text that is not JSON.
    ChunkedTranslationTest() : scope(engine.services(&clock))
    {
        engine.reply = [](const ChatRequest& request) -> QString {
            if (isBookkeeping(request))
                return u"{\"terms\":[[\"Anna\",\"Анна\"]],\"synopsis\":\"so far\"}"_qs;
            return u"T("_qs + request.prompt + u')';
        };
    }

    // Five short paragraphs that go as five chunks.
    static QString fiveParagraphs()
    {
        return u"Alpha one\n\nBravo two\n\nCharlie three\n\nDelta four\n\nEcho five"_qs;
    }

    // With a limit of 14 the paragraphs cannot share a chunk: "Alpha one" and "Bravo two" take 9 +
    // 2 + 9 = 20 characters, while the longest, "Charlie three", fits with 13. The progress
    // callback holds this fixture's address, so a request must not be used after the fixture is
    // gone.
    ChunkedRequest request(const QString& text)
    {
        ChunkedRequest r;
        r.text = text;
        r.sourceLanguage = u"de"_qs;
        r.targetLanguage = u"en"_qs;
        r.server = builtInServer(u"phi-made-up"_qs);
        r.maxChunkCharacters = 14;
        r.numCtx = 100; // too small for one request
        r.onProgress = [this](int done, int total) { progress.emplace_back(done, total); };
        return r;
    }

    // The request is captured by reference, which works because onWorker returns the finished
    // report. What translateChunked throws arrives here too, and the failure tests rely on that.
    ChunkReport translate(const ChunkedRequest& r)
    {
        return test::onWorker([&] { return translateChunked(r, {}); });
    }

    test::FakeEngine engine;
    test::JumpingClock clock;
    // Built from the engine and the clock, so it is declared after both: they exist before it is
    // installed and are destroyed after it.
    ScopedEngineServices scope;
    // Adds up over every translation a test makes with these requests; nothing clears it in
    // between.
    std::vector<std::pair<int, int>> progress;
};

TEST_F(ChunkedTranslationTest, TheCharacterLimitDecidesBetweenOneRequestAndChunks)
{
    // Each model is tried exactly at its limit and one character beyond it; the two limits differ
    // by model.
    const std::vector<std::tuple<QString, int, bool>> cases = {
        {u"phi-made-up"_qs, 40000, true},
        {u"phi-made-up"_qs, 40001, false},
        {u"gemma4-e2b-4bit"_qs, 120000, true},
        {u"gemma4-e2b-4bit"_qs, 120001, false},
    };
    for (const auto& [model, length, single] : cases) {
        ChunkedRequest r = request(QString(length, u'a'));
        r.server = builtInServer(model);
        // A huge window leaves the character limit as the only reason to cut.
        r.numCtx = 10000000;
        r.maxChunkCharacters = 12000;
        // The engine keeps its records across the loop, so only the difference belongs to this
        // case.
        const size_t before = engine.translations().size();
        const ChunkReport report = translate(r);
        EXPECT_EQ(engine.translations().size() - before == 1, single) << model.toStdString() << " " << length;
        EXPECT_EQ(report.chunkCount == 1, single);
    }
}

TEST_F(ChunkedTranslationTest, ThreeChunksReportProgressAtFixedMoments)
{
    const ChunkReport report = translate(request(u"Alpha one\n\nBravo two\n\nCharlie three"_qs));
    // Zero is reported once and every later count twice, so a receiver of the progress must accept
    // the same count again.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {1, 3}, {2, 3}, {2, 3}, {3, 3}, {3, 3}}));
    EXPECT_EQ(report.translation, u"T(Alpha one)\n\nT(Bravo two)\n\nT(Charlie three)"_qs);
    EXPECT_EQ(report.chunkCount, 3);
    // Memory is carried: a bookkeeper after every chunk but the last.
    int bookkeeping = 0;
    for (const ChatRequest& sent : engine.recorded())
        bookkeeping += isBookkeeping(sent);
    EXPECT_EQ(bookkeeping, 2);
    // The pair comes from the fake bookkeeper's reply, so finding it in the last request shows
    // that the memory went from chunk to chunk.
    EXPECT_TRUE(engine.translations().back().instructions.contains(u"  Anna → Анна"_qs));
}

TEST_F(ChunkedTranslationTest, TransientlyFailingChunksKeepTheirSourceAndTheTextGoesOn)
{
    engine.reply = [](const ChatRequest& request) -> QString {
        if (isBookkeeping(request))
            return u"{}"_qs;
        // The fault depends on the prompt alone, so a retry of the same chunk fails again until
        // the retries run out.
        if (request.prompt.startsWith(u"Bravo"_qs) || request.prompt.startsWith(u"Delta"_qs))
            throw HttpError(HttpError::Kind::TimedOut);
        return u"T("_qs + request.prompt + u')';
    };
    const ChunkReport report = translate(request(fiveParagraphs()));
    // Chunks are numbered from one here: Bravo is 2 and Delta is 4.
    EXPECT_EQ(report.failedChunks, (std::vector<int>{2, 4}));
    EXPECT_EQ(report.chunkCount, 5);
    // A kept chunk stands without the T(…) and still gets its paragraph break.
    EXPECT_EQ(report.translation, u"T(Alpha one)\n\nBravo two\n\nT(Charlie three)\n\nDelta four\n\nT(Echo five)"_qs);
    const QString log = test::loggedLines();
    for (const QString& line : {u"chunk 2/5 exhausted transient retries: "_qs,
                                u"chunk 2/5: all retries failed — source text kept, reported in ChunkReport"_qs,
                                u"chunk 4/5 exhausted transient retries: "_qs,
                                u"chunk 4/5: all retries failed — source text kept, reported in ChunkReport"_qs})
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
}

TEST_F(ChunkedTranslationTest, EveryChunkFailingFailsTheText)
{
    engine.reply = [](const ChatRequest&) -> QString { throw EngineError(u"busy"_qs, EngineError::Kind::transient); };
    try {
        translate(request(u"Alpha one\n\nBravo two\n\nCharlie three"_qs));
        // Without this line a normal return would let the test pass with nothing checked.
        ADD_FAILURE() << "a text whose every chunk failed succeeded";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.message(), u"Translation failed: all 3 chunks failed — check the translation engine"_qs);
        // The single faults were transient, but the error for the whole text is permanent.
        EXPECT_EQ(error.kind(), EngineError::Kind::permanent);
    }
}

TEST_F(ChunkedTranslationTest, AChunkAlreadyInTheTargetLanguageIsKeptAndTheTextFinishes)
{
    // These 48 characters are all Cyrillic apart from the spaces. With the limit at 60 they stay a
    // chunk of their own: 12 + 2 + 48 = 62 with the paragraph before, 48 + 2 + 15 = 65 with the
    // one after.
    const QString russian = u"Это уже русский текст без единой латинской буквы"_qs;
    ChunkedRequest r = request(u"Guten Morgen\n\n"_qs + russian + u"\n\nAuf Wiedersehen"_qs);
    r.targetLanguage = u"ru"_qs;
    r.maxChunkCharacters = 60;
    const ChunkReport report = translate(r);
    EXPECT_EQ(report.translation, u"T(Guten Morgen)\n\n"_qs + russian + u"\n\nT(Auf Wiedersehen)"_qs);
    // Keeping such a chunk does not count as a failure, unlike one whose retries ran out.
    EXPECT_TRUE(report.failedChunks.empty());
    EXPECT_TRUE(test::loggedLines().contains(u"chunk 2/3 is already in the target language: kept as it is"_qs));

    // A text sent as one request keeps the refusal.
    ChunkedRequest whole = request(russian);
    whole.targetLanguage = u"ru"_qs;
    // The larger window lets the text go as one request, where there are no other chunks to finish
    // for.
    whole.numCtx = 100000;
    EXPECT_THROW(translate(whole), EngineError);
}

TEST_F(ChunkedTranslationTest, AResumedTextWithTheSameCutSendsNothing)
{
    ChunkResume resume;
    QHash<QString, QString> stored;
    // Collects the translations by chunk id; the second run gets this map as the work already
    // done.
    resume.store = [&stored](const TranslationResumeStore::Chunk& chunk, const QString& translation) {
        stored.insert(chunk.id, translation);
    };
    ChunkedRequest first = request(u"Alpha one\n\nBravo two\n\nCharlie three"_qs);
    first.resume = resume;
    const ChunkReport done = translate(first);
    EXPECT_EQ(stored.size(), 3);

    const size_t before = engine.recorded().size();
    ChunkedRequest again = first;
    again.resume = ChunkResume{stored, [](const TranslationResumeStore::Chunk&, const QString&) {
                                   ADD_FAILURE() << "a stored chunk was stored again";
                               }};
    EXPECT_EQ(translate(again).translation, done.translation);
    // Counted over all recorded requests, so a bookkeeper request would fail this as well.
    EXPECT_EQ(engine.recorded().size(), before);

    // A changed cut gives every chunk a new id: everything is sent again.
    ChunkedRequest changed = again;
    changed.text += u"\n\nDelta four"_qs;
    // The copied callback fails the test when called, and the newly translated chunks would call
    // it, so it is removed first.
    changed.resume->store = {};
    translate(changed);
    // Three from the first run, none from the resumed one and four from the changed text. The old
    // map is still handed over, but the cut now has four chunks instead of three and no stored id
    // fits.
    EXPECT_EQ(engine.translations().size(), 3u + 4u);
}

TEST_F(ChunkedTranslationTest, CarryOffMakesNoBookkeeperRequestAndABoxEndsWithTheMemory)
{
    SettingsKeys::bookContextChain.write(UserDefaults::standard(), false);
    auto box = std::make_shared<BookContextBox>();
    ChunkedRequest r = request(fiveParagraphs());
    r.bookContext = box;
    translate(r);
    // This has to be checked before the second run, which adds bookkeeper requests to the same
    // records.
    for (const ChatRequest& sent : engine.recorded())
        EXPECT_FALSE(isBookkeeping(sent));
    // Even the tail of the last translation stays out of the box while the setting is off.
    EXPECT_EQ(box->snapshot(), BookContext{});

    SettingsKeys::bookContextChain.write(UserDefaults::standard(), true);
    translate(r);
    const BookContext memory = box->snapshot();
    EXPECT_EQ(memory.synopsis, u"so far"_qs);
    // The last chunk has no bookkeeper after it, yet its translation becomes the tail; the
    // synopsis comes from an earlier reply.
    EXPECT_EQ(memory.previousTail, u"T(Echo five)"_qs);
    // Four bookkeeper replies bring the same pair, and it is kept once.
    EXPECT_EQ(memory.glossary.size(), 1u);
}

TEST(BookkeeperReplyTest, FencedRepliesAreReadAndTheSynopsisIsCut)
{
    BookContext context;
    context.glossary = {{u"Anna"_qs, u"Анна"_qs}};
    context.synopsis = u"before"_qs;
    // Only Boris is usable: "anna" repeats a known term in another case, "Kiev" has an empty
    // translation and "solo" has none. The fence and the words before it must not disturb the
    // reading.
    const QString reply = u"Here it is:\n```json\n{\"terms\":[[\"Boris\",\"Борис\"],[\"anna\",\"x\"],[\"Kiev\",\"\"],"
                          u"[\"solo\"]],\"synopsis\":\""_qs
                          + QString(1500, u's') + u"\"}\n```"_qs;
    const BookContext updated = applyBookkeeperReply(context, reply);
    EXPECT_EQ(updated.glossary, (std::vector<std::pair<QString, QString>>{{u"Anna"_qs, u"Анна"_qs},
                                                                          {u"Boris"_qs, u"Борис"_qs}}));
    // The synopsis has 1500 characters and is cut to its first 900.
    EXPECT_EQ(updated.synopsis, QString(900, u's'));
    // A number where text belongs, no JSON, a blank reply and a blank synopsis all leave the
    // memory as it was, so a bad reply cannot erase what earlier chunks gathered.
    for (const QString& unusable : {u"{\"terms\":[[\"A\",1]],\"synopsis\":5}"_qs, u"no json"_qs, u"  "_qs,
                                    u"{\"synopsis\":\"   \"}"_qs})
        EXPECT_EQ(applyBookkeeperReply(context, unusable), context) << unusable.toStdString();
    EXPECT_TRUE(bookkeeperSystemPrompt(BookContext{}, u"German"_qs, u"English"_qs)
                    .contains(u"Already-known (do not repeat): (none yet)\n"_qs));
    // Only the first 4000 of the 10000 source characters go into the message.
    EXPECT_TRUE(bookkeeperUserMessage(BookContext{}, QString(10000, u'a'), u"t"_qs)
                    .startsWith(u"PREVIOUS SYNOPSIS:\n(none yet)\n\nSOURCE PASSAGE:\n"_qs + QString(4000, u'a')
                                + u"\n\nTRANSLATION:\nt"_qs));
}

TEST(GlossaryPrescanTest, OnlyNamesSeenThreeTimesMidSentenceAreAsked)
{
    // Anna occurs three times, once directly after a full stop, so the three sightings need not
    // all be mid-sentence. 東京 also occurs three times and is still no candidate.
    const QString text = u"Yesterday Anna met Boris. Anna laughed, and Anna left. Boris stayed. Boris slept. "
                         u"Then Clara-Marie came, saw Clara-Marie and Clara-Marie. 東京 東京 東京."_qs;
    // A full stop's mark holds over the words after it up to the next
    // punctuation: Boris only ever stands there, Anna also after a comma.
    // "Marie" follows a hyphen, which makes it mid-sentence.
    const QStringList candidates = glossaryCandidates(text);
    EXPECT_EQ(candidates.size(), 3);
    EXPECT_TRUE(candidates.contains(u"Anna"_qs));
    EXPECT_TRUE(candidates.contains(u"Clara"_qs));
    EXPECT_TRUE(candidates.contains(u"Marie"_qs));
    EXPECT_FALSE(candidates.contains(u"Boris"_qs));

    // Four sightings are enough in number, but all of them open a sentence.
    const QString starts = u"Zed ran. Zed ran. Zed ran. Zed ran."_qs;
    EXPECT_TRUE(glossaryCandidates(starts).isEmpty());

    QString many;
    for (int i = 0; i < 50; ++i) {
        // The two letters make 50 different names, and name i occurs 3 + i times after a comma.
        // The last, i = 49, gives 23 and 1, hence NameXb with 52 sightings.
        const QString name = u"Name"_qs + QChar(u'A' + i % 26) + QChar(u'a' + i / 26);
        for (int k = 0; k < 3 + i; ++k)
            many += u"see, "_qs + name + u' ';
    }
    const QStringList top = glossaryCandidates(many);
    // All 50 names pass the threshold, so the list is cut at 40.
    EXPECT_EQ(top.size(), 40);
    EXPECT_EQ(top.first(), u"NameXb"_qs); // the most frequent first
}

TEST(GlossaryPrescanTest, TheRequestSendsTheCandidatesAndReadsTheTerms)
{
    test::FakeEngine engine;
    ScopedEngineServices scope(engine.services());
    engine.reply = [](const ChatRequest&) {
        // The object is found between other words; the pair with an empty term and the entry with
        // one element are dropped.
        return u"Sure {\"terms\":[[\"Anna\",\"Анна\"],[\"\",\"x\"],[\"Solo\"]]} done"_qs;
    };
    const QString text = u"Well, Anna and Anna and Anna"_qs;
    const auto terms = test::onWorker(
        [&] { return prescanGlossary(text, std::nullopt, u"ru"_qs, builtInServer({}), {}); });
    EXPECT_EQ(terms, (std::vector<std::pair<QString, QString>>{{u"Anna"_qs, u"Анна"_qs}}));
    ASSERT_EQ(engine.recorded().size(), 1u);
    // The prompt holds the candidates only, not the book's text.
    EXPECT_EQ(engine.recorded().front().prompt, u"Anna"_qs);
    // No source language was given, so the instructions speak of "the source language" instead of
    // a name.
    EXPECT_TRUE(engine.recorded().front().instructions.startsWith(
        u"/no_think\nYou are preparing a translation glossary for a book (the source language → Russian)."_qs));
}

TEST(WarmUpTest, TheBuiltInModelIsLoadedWithThePreloadLog)
{
    test::FakeEngine engine;
    ScopedEngineServices scope(engine.services());
    // The stored model differs from the default, so the recorded loads show which of the two was
    // used.
    SettingsKeys::builtinLLMModelRaw.write(UserDefaults::standard(), u"gemma4-e4b-4bit"_qs);
    // An empty result means there is no failure to report. The descriptor already names the
    // default model, so the stored setting is not consulted.
    EXPECT_FALSE(test::onWorker([] { return warmUp(builtInServer({}), std::nullopt, {}); }));
    Server unnamed = builtInServer({});
    // Only a descriptor with an empty name falls back to the stored setting, which accounts for
    // the second load.
    unnamed.model.clear();
    EXPECT_FALSE(test::onWorker([&] { return warmUp(unnamed, std::nullopt, {}); }));
    EXPECT_EQ(engine.loads, (std::vector<BuiltinModel>{BuiltinModel::gemma4E2B4Bit, BuiltinModel::gemma4E4B4Bit}));
    EXPECT_TRUE(test::loggedLines().contains(u"MLX preload: loading"_qs));

    engine.load = [](BuiltinModel) { throw MLXError(u"The local AI model is not loaded."_qs); };
    // A failed load comes back as the message to show; it does not reach the caller as an
    // exception.
    EXPECT_EQ(test::onWorker([] { return warmUp(builtInServer({}), std::nullopt, {}); }),
              std::optional(u"The local AI model is not loaded."_qs));
    EXPECT_TRUE(test::loggedLines().contains(
        u"built-in MLX warm-up failed model=gemma4-e2b-4bit: The local AI model is not loaded."_qs));
    // A cancelled load is no failure: there is neither a message nor a log line.
    engine.load = [](BuiltinModel) { throw CancellationError(); };
    EXPECT_FALSE(test::onWorker([] { return warmUp(builtInServer(u"qwen3-4b"_qs), std::nullopt, {}); }));
    EXPECT_FALSE(test::loggedLines().contains(u"warm-up failed model=qwen3-4b"_qs));
}

} // namespace
} // namespace qm
