// SPDX-License-Identifier: GPL-3.0-or-later
// One passage through the in-process model: the translator prompt, Latin
// tokens masked and restored, transient retries with their pauses, and the
// splitting of a passage whose reply hits the output limit.
#include "translation/engine/PieceTranslator.h"

#include "base/CancellationError.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpError.h"
#include "support/LoggedText.h"
#include "support/OnWorker.h"
#include "translation/FakeEngine.h"
#include "translation/engine/EngineError.h"

#include <gtest/gtest.h>

#include <future>

namespace qm {
namespace {

using namespace TranslationEngine;
using namespace std::chrono_literals;

// Drives translatePiece on a worker thread against a FakeEngine that answers on the main thread
// and records what it was asked. A test sets `engine.reply`, sends a PieceRequest through
// `translate`, then checks the result together with the recorded prompts, the partial texts, the
// clock's pauses or the log. The jumping clock ends each sleep at once, so retry pauses cost no
// real time but can still be compared.
class PieceTranslatorTest : public ::testing::Test {
protected:
    PieceTranslatorTest() : scope(engine.services(&clock)) {}

    // The default model gets no /no_think line, so its instructions start directly with the
    // translator sentence. The request's callback holds `this`, so it must not be used after the
    // fixture is gone.
    PieceRequest request(const QString& text, const QString& model = u"gemma4-e2b-4bit"_qs)
    {
        PieceRequest r;
        r.text = text;
        r.source = u"de"_qs;
        r.target = u"en"_qs;
        r.server = builtInServer(model);
        r.numCtx = 8192;
        // Takes the lock because the callback may arrive on another thread than the test's; tests
        // read `partials` only once `translate` has returned.
        r.onPartial = [this](const QString& text) {
            std::lock_guard lock(mutex);
            partials.append(text);
        };
        return r;
    }

    // What translatePiece throws comes out here on the test's thread, which the EXPECT_THROW and
    // catch checks rely on. The empty stop token means that the run cannot be cancelled.
    QString translate(const PieceRequest& r)
    {
        return test::onWorker([&] { return translatePiece(r, 0, {}); });
    }

    // The order of these members matters: `scope` is built from services that point into `engine`
    // and at `clock`, so both must be constructed before it and destroyed after it.
    test::FakeEngine engine;
    test::JumpingClock clock;
    ScopedEngineServices scope;
    std::mutex mutex;
    QStringList partials;
};

TEST_F(PieceTranslatorTest, ThinkingModelsWithThinkingOffAreToldNotToReason)
{
    PieceRequest r = request(u"Guten Tag"_qs, u"qwen3-4b"_qs);
    translate(r);
    r.thinking = true;
    translate(r);
    translate(request(u"Guten Tag"_qs));
    const std::vector<ChatRequest> sent = engine.recorded();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent[0].instructions.startsWith(u"/no_think\nYou are a professional translator. Translate from German "
                                                u"to English."_qs));
    EXPECT_TRUE(sent[0].instructions.contains(u"Do NOT include <think> blocks"_qs));
    // Request 1 is the same model with thinking on, request 2 the default model with thinking off;
    // neither may carry the switch or the ban on <think> blocks.
    for (size_t i : {1u, 2u}) {
        EXPECT_TRUE(sent[i].instructions.startsWith(u"You are a professional translator."_qs));
        EXPECT_FALSE(sent[i].instructions.contains(u"<think>"_qs));
    }
    // The fake only ever ANDs into this flag, so a single generation off the main thread would
    // leave it false.
    EXPECT_TRUE(engine.allOnMainThread);
}

TEST_F(PieceTranslatorTest, LatinTokensOfANonLatinSourceAreMaskedAndRestoredEverywhere)
{
    // The placeholders count from zero in the order of the source: 〘0〙 is iPhone and 〘1〙 is Pro.
    // The 15 between them has no Latin letter and stays in the text.
    engine.reply = [](const ChatRequest&) { return u"Buy 〘0〙 15 〘1〙 today"_qs; };
    PieceRequest r = request(u"Купи iPhone 15 Pro сегодня"_qs);
    r.source = u"ru"_qs;
    EXPECT_EQ(translate(r), u"Buy iPhone 15 Pro today"_qs);
    const ChatRequest sent = engine.recorded().back();
    EXPECT_EQ(sent.prompt, u"Купи 〘0〙 15 〘1〙 сегодня"_qs);
    EXPECT_TRUE(sent.instructions.endsWith(u"Never alter, expand, translate or re-format them."_qs));
    EXPECT_EQ(partials, QStringList{u"Buy iPhone 15 Pro today"_qs});

    // A Latin-script source goes unmasked, and so does any source with the setting off.
    r.source = u"de"_qs;
    // The fake still answers with placeholders here, so only the prompt that went out is compared,
    // not the translation.
    translate(r);
    EXPECT_EQ(engine.recorded().back().prompt, r.text);
    SettingsKeys::preserveCodeSwitching.write(UserDefaults::standard(), false);
    r.source = u"ru"_qs;
    translate(r);
    EXPECT_EQ(engine.recorded().back().prompt, r.text);
}

TEST_F(PieceTranslatorTest, PromptCarriesContextAndTheStyle)
{
    PieceRequest r = request(u"Text"_qs);
    // Both neighbours are longer than what is passed on: 800 characters of the previous text and
    // 300 of the following one. The quote marks on both sides in the checks below make these
    // lengths exact.
    r.previous = QString(1000, u'p');
    r.following = QString(1000, u'f');
    r.style = Style::literal;
    translate(r);
    const QString prompt = engine.recorded().back().instructions;
    EXPECT_TRUE(prompt.contains(u"Style: literal / word-for-word."_qs));
    EXPECT_TRUE(prompt.contains(u"paragraph was:\n\"\"\"\n"_qs + QString(800, u'p') + u"\n\"\"\""_qs));
    EXPECT_TRUE(prompt.contains(u"CONTINUES after this passage with:\n\"\"\"\n"_qs + QString(300, u'f') + u"\n\"\"\""_qs));
    // A book context replaces the previous passage; an empty one adds nothing.
    r.bookContext = BookContext{};
    // `r.previous` is still set, so its absence from the prompt shows that even an empty book
    // context takes its place.
    translate(r);
    EXPECT_FALSE(engine.recorded().back().instructions.contains(u"previous translated"_qs));
}

TEST_F(PieceTranslatorTest, APassageAlreadyInTheTargetScriptIsRefusedUnsent)
{
    // Thirty Cyrillic letters in a passage declared as English with Russian as the target.
    PieceRequest r = request(QString(30, QChar(0x0436)));
    r.source = u"en"_qs;
    r.target = u"ru"_qs;
    try {
        translate(r);
        ADD_FAILURE() << "the passage was sent";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), EngineError::Kind::languageMismatch);
        EXPECT_EQ(error.message(), u"Source-language mismatch: this chunk is overwhelmingly Russian text although the "
                                   u"selected source is English. Refusing to translate it twice."_qs);
    }
    // The refusal has to come before the engine is called, not from reading a reply.
    EXPECT_TRUE(engine.recorded().empty());
}

TEST_F(PieceTranslatorTest, TransientFailuresAreSentAgainAfterTwoAndFourSeconds)
{
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not convert to a function returning QString.
    engine.reply = [](const ChatRequest&) -> QString { throw HttpError(HttpError::Kind::TimedOut); };
    EXPECT_THROW(translate(request(u"Hallo"_qs)), HttpError);
    // Three attempts have only two pauses between them; after the third the HttpError itself
    // reaches the caller, so no line for attempt 3/3 is logged.
    EXPECT_EQ(engine.recorded().size(), 3u);
    EXPECT_EQ(clock.pauses(), (std::vector<std::chrono::milliseconds>{2s, 4s}));
    const QString log = test::loggedLines();
    EXPECT_TRUE(log.contains(u"transient translation failure attempt 1/3: "_qs));
    EXPECT_TRUE(log.contains(u"transient translation failure attempt 2/3: "_qs));
    EXPECT_FALSE(log.contains(u"attempt 3/3"_qs));

    int calls = 0;
    engine.reply = [&calls](const ChatRequest&) -> QString {
        if (++calls == 1)
            throw EngineError(u"busy"_qs, EngineError::Kind::transient);
        return u"Hello"_qs;
    };
    EXPECT_EQ(translate(request(u"Hallo"_qs)), u"Hello"_qs);
    // The two pauses from above plus one for the single "busy" failure; the clock's list runs on
    // through the whole test.
    EXPECT_EQ(clock.pauses().size(), 3u);

    // Not worth repeating: one request, no pause.
    engine.reply = [](const ChatRequest&) { return u" \n "_qs; };
    const size_t before = engine.recorded().size();
    EXPECT_THROW(translate(request(u"Hallo"_qs)), EngineError);
    EXPECT_EQ(engine.recorded().size(), before + 1);
    EXPECT_EQ(clock.pauses().size(), 3u);
}

TEST_F(PieceTranslatorTest, CancellingDuringAPauseEndsAtOnce)
{
    ManualClock manual;
    ScopedEngineServices manualScope(engine.services(&manual));
    engine.reply = [](const ChatRequest&) -> QString { throw HttpError(HttpError::Kind::TimedOut); };
    std::stop_source stop;
    auto running = std::async(std::launch::async, [&] {
        try {
            // Called directly, not through `translate`, because this run needs a real stop token
            // and the test's thread must stay free to serve the main thread.
            translatePiece(request(u"Hallo"_qs), 0, stop.get_token());
            return false;
        } catch (const CancellationError&) {
            return true;
        }
    });
    // Waits until the worker sleeps between attempts, so that the stop hits the pause and not the
    // first request. Nothing here moves `manual` on, so the pause cannot run out by itself.
    ASSERT_TRUE(QM_PUMP_UNTIL(manual.sleepers() == 1));
    stop.request_stop();
    EXPECT_TRUE(test::serveMainThreadUntilReady(running));
    // Still the one request from before the pause: a stop must not lead to a second attempt.
    EXPECT_EQ(engine.recorded().size(), 1u);
}

TEST_F(PieceTranslatorTest, AnOutputLimitSplitsThePassageAndJoinsTheHalves)
{
    const QString first(1194, u'a');
    const QString second(1193, u'b');
    engine.reply = [](const ChatRequest& request) -> QString {
        // The limit lies between the whole passage (1194 + 2 + 1193 = 2389 characters) and either
        // half, so exactly one split is needed.
        if (request.prompt.size() > 1200)
            throw EngineError(u"cut"_qs, EngineError::Kind::outputLimit);
        return request.prompt.left(1).toUpper();
    };
    EXPECT_EQ(translate(request(first + u"\n\n"_qs + second)), u"A\n\nB"_qs);
    EXPECT_TRUE(test::loggedLines().contains(u"output limit: splitting 2389ch into [1194, 1193] at depth 1"_qs));
    // While the second half streams, the first half's translation comes first.
    EXPECT_EQ(partials, (QStringList{u"A"_qs, u"A"_qs, u"A\n\nB"_qs, u"A\n\nB"_qs}));
    const std::vector<ChatRequest> sent = engine.recorded();
    ASSERT_EQ(sent.size(), 3u);
    // The halves go out in order, since the second is given the first's translation, "A", as its
    // previous paragraph.
    EXPECT_TRUE(sent[2].instructions.contains(u"the previous translated paragraph was:\n\"\"\"\nA\n"_qs));
}

TEST_F(PieceTranslatorTest, APieceThatKeepsHittingTheLimitFailsAtDepthSix)
{
    engine.reply = [](const ChatRequest&) -> QString { throw EngineError(u"cut"_qs, EngineError::Kind::outputLimit); };
    try {
        // 256 letters halved six times still leave 4, so it is the depth limit that ends the
        // splitting and not a lack of text.
        translate(request(QString(256, u'x')));
        ADD_FAILURE() << "an endless split succeeded";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), EngineError::Kind::outputLimit);
    }
    const QString log = test::loggedLines();
    EXPECT_TRUE(log.contains(u"at depth 6"_qs));
    EXPECT_FALSE(log.contains(u"at depth 7"_qs));

    const size_t before = engine.recorded().size();
    // A single character cannot be divided, so the output limit is passed on after one request.
    EXPECT_THROW(translate(request(u"x"_qs)), EngineError);
    EXPECT_EQ(engine.recorded().size(), before + 1);
}

} // namespace
} // namespace qm
