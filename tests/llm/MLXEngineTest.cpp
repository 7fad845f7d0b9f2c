// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/MLXEngine.h"
#include "llm/MLXError.h"
#include "llm/MLXLanguageModelControl.h"
#include "llm/ReasoningText.h"
#include "llm/SpecializedTranslationRequest.h"
#include "llm/ScriptedLlmRuntime.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceEnvironment.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"

#include <QCoreApplication>
#include <QFuture>

#include <gtest/gtest.h>

namespace qm {
namespace {

constexpr quint64 gib = 1024ull * 1024 * 1024;

class MLXEngineTest : public ::testing::Test {
protected:
    MLXEngineTest()
    {
        LocalResourceEnvironment machine;
        machine.physicalMemoryBytes = 32 * gib;
        // The coordinator has to exist before makeEngine runs, because the dependencies take their
        // copy of the pointer there; built the other way round, the engine would hold a null
        // coordinator.
        resources = LocalResourceCoordinator::create(LocalComputeCoordinator::create(), machine);
        engine = makeEngine();
    }

    std::unique_ptr<MLXEngine> makeEngine()
    {
        MLXEngineDependencies deps;
        deps.runtime = runtime;
        deps.resources = resources;
        // This is a bare pointer to the fixture's member, so the clock has to outlive the engine.
        deps.clock = &clock;
        deps.limits = [this] { return ResourceLimits{memory}; };
        // Every pack counts as installed, under a path made from its file name alone. The tests
        // that need a pack to be absent build an engine of their own with another callback.
        deps.installedFile = [](const LanguageModelPack& pack) { return std::optional<QString>(u"/models/"_qs + pack.fileName); };
        deps.idleUnloadMinutes = [this] { return idleMinutes.load(); };
        deps.recordEngineState = [this](const QString& engine, const QString& state, const QString& code) {
            // The recorder may be called from one of the engine's threads, so the list is appended
            // to under a lock. An entry reads engine, state and code with spaces between, which is
            // the form the refusal test compares.
            std::lock_guard lock(recordMutex);
            records << engine + u' ' + state + u' ' + code;
        };
        return std::make_unique<MLXEngine>(std::move(deps));
    }

    template <typename T>
    static void finish(const QFuture<T>& future)
    {
        // Pumping rather than blocking lets work queued for the main thread run while the test
        // waits. On a timeout the ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(QM_PUMP_UNTIL(future.isFinished()));
    }

    // The failure's sentence, "cancelled" for a cancellation, empty for none.
    template <typename T>
    static QString failureOf(QFuture<T> future)
    {
        // Waiting here first means the calls below find the future finished and only bring out its
        // outcome.
        finish(future);
        try {
            // waitForFinished throws again whatever exception the future stores, which is how the
            // failure reaches the handlers below. The result is read only for non-void futures,
            // since QFuture<void> has none. An exception of another type escapes and fails the
            // test.
            future.waitForFinished();
            if constexpr (!std::is_void_v<T>)
                (void)future.result();
        } catch (const MLXError& error) {
            return error.message();
        } catch (const CancellationError&) {
            return u"cancelled"_qs;
        }
        return {};
    }

    QString answerOf(ChatRequest request)
    {
        // A failed generation throws from result(), so a test that expects an answer fails on the
        // engine's own error and not on an empty string.
        QFuture<QString> future = engine->generateChat(std::move(request));
        finish(future);
        return future.result();
    }

    static ChatRequest question(QString prompt = u"hi"_qs)
    {
        // The model is left at the request's default, which the tests below see loaded as
        // gemma4E2B4Bit. Thinking is off so that a test has to ask for reasoning explicitly.
        ChatRequest request;
        request.instructions = u"Be brief."_qs;
        request.prompt = std::move(prompt);
        request.thinking = ThinkingMode::off;
        return request;
    }

    ManualClock clock;
    std::shared_ptr<test::ScriptedLlmRuntime> runtime = std::make_shared<test::ScriptedLlmRuntime>();
    std::shared_ptr<LocalResourceCoordinator> resources;
    // What the limits callback reports, apart from the 32 GiB the coordinator was given. The
    // refusal test lowers this one to 4 GiB.
    quint64 memory = 24 * gib;
    std::atomic<qint64> idleMinutes{10};
    std::mutex recordMutex;
    QStringList records;
    // Declared last and so destroyed first: the clock, the runtime and the record list that its
    // callbacks use are still alive while the engine goes away.
    std::unique_ptr<MLXEngine> engine;
};

TEST_F(MLXEngineTest, AnswersThroughTheRuntimeAndStreamsOnTheMainThread)
{
    QStringList seen;
    bool onMainThread = true;
    ChatRequest request = question();
    // The callback gets the whole text so far and not the newest piece, so the two calls carry
    // "Hello" and then "Hello there".
    request.onToken = [&](const QString& soFar) {
        seen << soFar;
        onMainThread = onMainThread && isMainThread();
    };
    EXPECT_EQ(answerOf(request), u"Hello there"_qs);
    // The last token call may still be queued for the main thread when the future finishes, so the
    // queue is emptied before the calls are compared.
    test::drainMainThread();
    EXPECT_EQ(seen, (QStringList{u"Hello"_qs, u"Hello there"_qs}));
    EXPECT_TRUE(onMainThread);
    // The enum value and the pack bear different names: gemma4E2B4Bit loads the Qwen3.5 2B file.
    // The check of loadedModel below therefore expects the gemma value for this path.
    EXPECT_EQ(runtime->lastPath, u"/models/Qwen3.5-2B-Q4_K_M.gguf"_qs);
    // The instructions go first as the system message, and the prompt follows as the second one.
    EXPECT_EQ(runtime->lastMessages.size(), 2u);
    EXPECT_EQ(runtime->lastMessages[0].role, u"system"_qs);
    EXPECT_EQ(engine->loadedModel(), BuiltinModel::gemma4E2B4Bit);
    EXPECT_EQ(engine->inFlight(), 0);
    // A second question reuses the loaded model.
    answerOf(question());
    EXPECT_EQ(runtime->loads, 1);
}

TEST_F(MLXEngineTest, GenerationParametersAndTemplateContext)
{
    struct Case {
        std::optional<int> maxTokens;
        std::optional<float> temperature;
        std::optional<int> expectedMax;
        float expectedTemperature;
    };
    // An unset limit stays unset and an unset temperature becomes 0.6. Limits below one are raised
    // to one, so 0 and -5 both give 1. A negative or NaN temperature becomes 0, and values within
    // range pass unchanged.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt, 0.6f},
        {0, -1.0f, 1, 0.0f},
        {-5, std::numeric_limits<float>::quiet_NaN(), 1, 0.0f},
        {300, 0.2f, 300, 0.2f},
    };
    for (const Case& c : cases) {
        ChatRequest request = question();
        request.maxTokens = c.maxTokens;
        request.temperature = c.temperature;
        answerOf(request);
        EXPECT_EQ(runtime->lastParameters.maxTokens, c.expectedMax);
        EXPECT_FLOAT_EQ(runtime->lastParameters.temperature, c.expectedTemperature);
        // These three values switch the sampler's top-k, top-p and min-p filters off, leaving the
        // temperature to shape the choice of tokens.
        EXPECT_EQ(runtime->lastParameters.topK, 0);
        EXPECT_FLOAT_EQ(runtime->lastParameters.topP, 1.0f);
        EXPECT_FLOAT_EQ(runtime->lastParameters.minP, 0.0f);
    }
    // Thinking off sends no effort, even when one is given.
    ChatRequest off = question();
    off.reasoningEffort = u"low"_qs;
    answerOf(off);
    EXPECT_EQ(runtime->lastContext, (QVariantMap{{u"enable_thinking"_qs, false}}));
    // Copied from the request above, effort included, so the thinking mode is the only difference
    // between the two contexts.
    ChatRequest on = off;
    on.thinking = ThinkingMode::on;
    answerOf(on);
    EXPECT_EQ(runtime->lastContext, (QVariantMap{{u"enable_thinking"_qs, true}, {u"reasoning_effort"_qs, u"low"_qs}}));
}

TEST_F(MLXEngineTest, ThinkBlocksAreTakenOutAndKeptAsReasoning)
{
    struct Case {
        QStringList pieces;
        QString answer; // empty: the empty-answer error
        std::optional<QString> reasoning;
    };
    // The first case splits a block over two pieces, so tags have to be matched on the joined
    // text. In the second a closing tag without an opening one turns everything before it into
    // reasoning. In the third an opening tag that is never closed stays in the answer. In the last
    // two blocks leave no answer, which is an error, yet their thoughts are kept, joined by a
    // blank line.
    const std::vector<Case> cases = {
        {{u"one <think> weighing "_qs, u"it </think>two"_qs}, u"one two"_qs, u"weighing it"_qs},
        {{u"first I think\n</think>\n"_qs, u"The reply."_qs}, u"The reply."_qs, u"first I think"_qs},
        {{u"<think>never closed"_qs}, u"<think>never closed"_qs, std::nullopt},
        {{u"<think>a</think>"_qs, u"<think>b</think>"_qs}, {}, u"a\n\nb"_qs},
    };
    for (const Case& c : cases) {
        runtime->pieces = c.pieces;
        // Without this the third case, which expects no reasoning, would find what the second one
        // stored.
        engine->clearLastReasoning();
        ChatRequest request = question();
        request.thinking = ThinkingMode::on;
        // The generation's own reasoning reaches its caller too.
        auto own = std::make_shared<std::optional<QString>>();
        // The callback shares ownership of the slot, so a late call would still write to live
        // memory.
        request.onReasoning = [own](const QString& text) { *own = text; };
        QFuture<QString> future = engine->generateChat(request);
        if (c.answer.isEmpty())
            EXPECT_EQ(failureOf(future), u"Built-in model returned an empty answer."_qs);
        else
            EXPECT_EQ((finish(future), future.result()), c.answer);
        // Read straight after the future ends, with no draining in between: both the engine's copy
        // and the caller's have to be set by then, and also when the generation fails with the
        // empty-answer error.
        EXPECT_EQ(engine->lastReasoning(), c.reasoning) << c.pieces.join(u'|').toStdString();
        EXPECT_EQ(*own, c.reasoning) << c.pieces.join(u'|').toStdString();
    }
    // Thinking off stores nothing.
    runtime->pieces = {u"<think>x</think>y"_qs};
    engine->clearLastReasoning();
    EXPECT_EQ(answerOf(question()), u"y"_qs);
    EXPECT_EQ(engine->lastReasoning(), std::nullopt);
    // Only the outer spaces are trimmed. The two that stood on either side of the block both stay,
    // which gives "a", two spaces and "c".
    EXPECT_EQ(ReasoningText::remove(u"  a <think>b</think> c "_qs), u"a  c"_qs);
}

TEST_F(MLXEngineTest, IdleUnloadFollowsTheSetting)
{
    // Zero and negative minutes mean never unload: no timer is started at all, so nothing sleeps
    // on the clock.
    for (qint64 minutes : {qint64(0), qint64(-1)}) {
        idleMinutes = minutes;
        answerOf(question());
        EXPECT_EQ(clock.sleepers(), 0) << minutes;
    }
    idleMinutes = 1;
    answerOf(question());
    // The timer has to be asleep before the clock moves, so that its deadline counts from the time
    // before the advance.
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(std::chrono::seconds(59));
    ASSERT_TRUE(clock.waitForSleepers(1)); // woke, found its deadline ahead, sleeps again
    EXPECT_EQ(engine->loadedModel(), BuiltinModel::gemma4E2B4Bit);
    // 59 seconds and this one make the full minute of the setting, so the deadline is reached
    // exactly.
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(QM_PUMP_UNTIL(!engine->loadedModel().has_value()));
    // The engine drops the model before the runtime lets it go and the line is
    // logged: the line is the idle unload's last step, so it is waited for.
    ASSERT_TRUE(QM_PUMP_UNTIL(
        test::loggedLines().contains(u"MLX idle 60 s — unloaded Qwen3.5 2B · 1.28 GB 4-bit to free memory."_qs)));
    EXPECT_EQ(runtime->unloads, 1);

    // A new question disarms a sleeping timer and keeps the model.
    answerOf(question());
    // The question above loaded the model again and armed a new timer, which is the one that the
    // next request has to disarm.
    ASSERT_TRUE(clock.waitForSleepers(1));
    runtime->slowStream = true;
    QFuture<QString> running = engine->generateChat(question());
    // Once the stream has begun the request is certainly past its start, so a timer still asleep
    // here would be one that was not disarmed.
    ASSERT_TRUE(QM_PUMP_UNTIL(runtime->streaming == 1));
    EXPECT_EQ(clock.sleepers(), 0);
    runtime->releaseStream = true;
    finish(running);
    EXPECT_EQ(engine->loadedModel(), BuiltinModel::gemma4E2B4Bit);
}

// A setting too large for the timer's arithmetic sleeps for as long as the
// clock can count, rather than wrapping round to an immediate unload.
TEST_F(MLXEngineTest, AHugeIdleSettingIsClamped)
{
    // The largest 64-bit count of minutes does not fit once multiplied by 60 into seconds, which
    // is the arithmetic this value strains.
    idleMinutes = std::numeric_limits<qint64>::max();
    answerOf(question());
    ASSERT_TRUE(clock.waitForSleepers(1));
    // A whole year passes and the timer is still asleep with the model loaded, so the deadline
    // lies further off than that.
    clock.advance(std::chrono::hours(24 * 365));
    ASSERT_TRUE(clock.waitForSleepers(1));
    EXPECT_EQ(engine->loadedModel(), BuiltinModel::gemma4E2B4Bit);
}

TEST_F(MLXEngineTest, UnloadWaitsForTheRunningAnswerAndANewcomerWaitsForTheUnload)
{
    // Loads the model first, so that the unload has something to drop and the load count starts
    // from one.
    answerOf(question());
    runtime->slowStream = true;
    QFuture<QString> first = engine->generateChat(question());
    ASSERT_TRUE(QM_PUMP_UNTIL(runtime->streaming == 1));
    engine->unload();
    QFuture<QString> newcomer = engine->generateChat(question(u"next"_qs));
    // Gives an unload or a newcomer that wrongly jumped the queue the chance to show itself before
    // the checks.
    test::drainMainThread();
    EXPECT_EQ(runtime->unloads, 0); // the answer still runs
    EXPECT_FALSE(newcomer.isFinished());
    // Cleared before the release, so that the newcomer's own stream is not held as well.
    runtime->slowStream = false;
    runtime->releaseStream = true;
    finish(first);
    EXPECT_EQ(first.result(), u"Hello there"_qs);
    finish(newcomer);
    // The unload came between the two: the newcomer loaded the model again.
    EXPECT_EQ(runtime->unloads, 1);
    // One load for the opening question and one for the newcomer after the unload.
    EXPECT_EQ(runtime->loads, 2);
    EXPECT_EQ(runtime->lastMessages.back().content, u"next"_qs);
}

TEST_F(MLXEngineTest, CancellingMidStreamCleansUp)
{
    idleMinutes = 1;
    runtime->slowStream = true;
    std::stop_source caller;
    QFuture<QString> running = engine->generateChat(question(), caller.get_token());
    // The stop is asked for only once the stream runs; earlier it would test the cancelling of a
    // waiting request instead.
    ASSERT_TRUE(QM_PUMP_UNTIL(runtime->streaming == 1));
    EXPECT_EQ(engine->inFlight(), 1);
    caller.request_stop();
    EXPECT_EQ(failureOf(running), u"cancelled"_qs);
    EXPECT_EQ(engine->inFlight(), 0);
    EXPECT_TRUE(clock.waitForSleepers(1)); // the idle unload is armed again
    // The use lease is released: the worker can be marked unloaded.
    EXPECT_NO_THROW(resources->markUnloaded(LocalWorkerID(MLXEngine::workerId)));
}

TEST_F(MLXEngineTest, RefusalsAndTheirRecords)
{
    memory = 4 * gib;
    const QString sentence = u"Qwen3.5 2B · 1.28 GB 4-bit needs at least 6 GB of memory; this computer has 4 GB."_qs;
    EXPECT_EQ(failureOf(engine->prepareModel(BuiltinModel::gemma4E2B4Bit)), sentence);
    EXPECT_EQ(failureOf(engine->prepareModel(BuiltinModel::gemma4E2B4Bit)), sentence);
    EXPECT_EQ(failureOf(engine->ensureLoaded(BuiltinModel::gemma4E2B4Bit)), sentence);
    EXPECT_EQ(failureOf(engine->generateChat(question())), sentence);
    // Four refusals leave one record: a state equal to the last one recorded is not written again.
    EXPECT_EQ(records, QStringList{u"language failed:model.unsupported model.unsupported"_qs});
    EXPECT_EQ(runtime->loads, 0);

    // With enough memory again, the refusals below can come only from their own rules and not from
    // the memory check.
    memory = 24 * gib;
    EXPECT_EQ(failureOf(engine->prepareModel(BuiltinModel::qwen38_27B4Bit)),
              u"This local AI model is not available on this platform."_qs);
    EXPECT_EQ(failureOf(engine->prepareModel(BuiltinModel::translateGemma12B4Bit)),
              u"The optional translator can only be installed from its explicit download control."_qs);
    ChatRequest translator = question();
    translator.model = BuiltinModel::translateGemma27B4Bit;
    EXPECT_EQ(failureOf(engine->generateChat(translator)), u"The optional translator is available only for translation tasks."_qs);
    ChatRequest picture = question();
    picture.images = {u"/tmp/a.png"_qs};
    EXPECT_EQ(failureOf(engine->generateChat(picture)), u"The local AI model on this computer cannot read images."_qs);
    // Every refusal above came before the runtime was asked to load anything.
    EXPECT_EQ(runtime->loads, 0);
}

TEST_F(MLXEngineTest, AFailedLoadLeavesNothingLoadedAndQuietLoadsNeverDownload)
{
    // The scripted failure stays in force until it is reset below, so the load after the reset
    // shows that the failed one left nothing held.
    runtime->loadFailure = LlmRuntimeError::Kind::unreadableModel;
    EXPECT_EQ(failureOf(engine->prepareModel(BuiltinModel::gemma4E2B4Bit)),
              u"The local AI model file could not be loaded: it is damaged or incomplete."_qs);
    EXPECT_EQ(engine->loadedModel(), std::nullopt);
    EXPECT_FALSE(runtime->isLoaded());
    // The load lease was rolled back: a later load of the same worker starts.
    runtime->loadFailure.reset();
    finish(engine->prepareModel(BuiltinModel::gemma4E2B4Bit));
    EXPECT_EQ(engine->loadedModel(), BuiltinModel::gemma4E2B4Bit);

    // This engine gets no clock, coordinator, idle setting or recorder: a refusal for a missing
    // file needs none of them.
    MLXEngineDependencies deps;
    deps.runtime = runtime;
    deps.installedFile = [](const LanguageModelPack&) { return std::optional<QString>(); };
    deps.limits = [] { return ResourceLimits{24 * gib}; };
    MLXEngine missing(std::move(deps));
    // ensureLoaded reports the missing pack and points to the settings, where the user can start
    // the download.
    EXPECT_EQ(failureOf(missing.ensureLoaded(BuiltinModel::gemma4E4B4Bit)),
              u"Gemma 3 4B · 2.49 GB 4-bit is not downloaded yet. Prepare it in Settings › Models."_qs);
}

TEST_F(MLXEngineTest, ShutdownDrainsOnceAndSealsTheEngine)
{
    answerOf(question());
    runtime->slowStream = true;
    QFuture<QString> running = engine->generateChat(question());
    ASSERT_TRUE(QM_PUMP_UNTIL(runtime->streaming == 1));
    // Both calls are made while the answer still streams, so the second meets a shutdown under way
    // and has to finish with it, without a second unload.
    QFuture<void> first = engine->shutdown();
    QFuture<void> second = engine->shutdown();
    // The stream is never released in this test; the shutdown itself has to stop it.
    EXPECT_EQ(failureOf(running), u"cancelled"_qs);
    finish(first);
    finish(second);
    EXPECT_EQ(runtime->unloads, 1);
    EXPECT_EQ(engine->loadedModel(), std::nullopt);
    EXPECT_EQ(failureOf(engine->generateChat(question())), u"cancelled"_qs);
    engine->unload(); // sealed: nothing happens
    EXPECT_EQ(runtime->unloads, 1);
}

// Once the quit has begun the engine's threads take no new work: a request
// then fails as cancelled instead of never ending, and the drain the quit
// sequence waits for still finishes.
TEST_F(MLXEngineTest, AfterTheQuitBeganRequestsEndCancelledAndTheDrainFinishes)
{
    answerOf(question());
    // Calling the signal by name runs what is connected to it at once on this thread, without
    // ending the application, so the test can go on pumping events. The ASSERT catches a name that
    // Qt could not resolve.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(failureOf(engine->generateChat(question())), u"cancelled"_qs);
    finish(engine->shutdown());
}

} // namespace
} // namespace qm

namespace qm {
namespace {

TEST_F(MLXEngineTest, TheRoleKnowsTheTwelveIdsAndShutsTheEngineDown)
{
    MLXLanguageModelControl control(*engine);
    for (const char* id : {"gemma4-e2b-4bit", "qwen3.8-27b-4bit", "translategemma-27b-it-4bit", "qwen3.6-27b", "qwen3-4b"})
        EXPECT_TRUE(control.isBuiltinModel(QString::fromLatin1(id))) << id;
    // Ids match exactly, case included. The first one resembles the name of the pack that
    // gemma4-e2b-4bit loads, but it is not an id itself.
    for (const char* id : {"qwen3.5-2b-4bit", "", "Gemma4-e2b-4bit", "llama3"})
        EXPECT_FALSE(control.isBuiltinModel(QString::fromLatin1(id))) << id;

    answerOf(question());
    int done = 0;
    control.prepareForTermination();
    control.shutdown([&] { ++done; });
    ASSERT_TRUE(QM_PUMP_UNTIL(done == 1));
    // The count is read again after the queue is empty, so a callback called twice would be
    // caught.
    test::drainMainThread();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(runtime->unloads, 1);
}

// A caller of the role that names its reply's shape (the research planner)
// reaches the runtime with it, thinking off since a shaped reply has no room
// for a thought; a caller that names none leaves the reply free.
TEST_F(MLXEngineTest, TheRolesGenerationCarriesItsShapeToTheRuntime)
{
    MLXLanguageModelControl control(*engine);
    // Both rounds ask for thinking. With a grammar the runtime is told not to think, and with a
    // null one the request stands.
    for (const QString& grammar : {u"root ::= \"Hello there\""_qs, QString()}) {
        LanguageModelControl::ChatGeneration generation;
        generation.modelID = u"gemma4-e2b-4bit"_qs;
        generation.systemPrompt = u"Plan."_qs;
        generation.prompt = u"hi"_qs;
        generation.thinking = true;
        generation.grammar = grammar;
        std::optional<QString> reply;
        // The exception is not looked at: a failure that brings no text leaves reply unset, and
        // the wait below then fails the test.
        control.generateChat(generation, {}, [&](std::optional<QString> text, std::exception_ptr) { reply = text; });
        ASSERT_TRUE(QM_PUMP_UNTIL(reply.has_value()));
        // The runtime keeps the grammar as a std::string, so a null QString comes back empty; Qt
        // compares the two as equal.
        EXPECT_EQ(QString::fromStdString(runtime->lastParameters.grammar), grammar);
        EXPECT_EQ(runtime->lastContext.value(u"enable_thinking"_qs).toBool(), grammar.isEmpty()) << grammar.toStdString();
    }
}

TEST_F(MLXEngineTest, TheTranslatorRouteChecksItsArgumentsAndThenMeetsTheLoadsRefusal)
{
    struct Case {
        BuiltinModel model;
        QString source, target, failure;
    };
    // The cases follow the order of the checks: the kind of model, then the languages, then the
    // load. Languages are trimmed before they are judged, so blanks and line breaks count as
    // missing while " en " passes and gets as far as the load's refusal.
    const std::vector<Case> cases = {
        {BuiltinModel::gemma4E2B4Bit, u"en"_qs, u"de"_qs, u"The selected model is not a specialized translator."_qs},
        {BuiltinModel::translateGemma12B4Bit, u" \n\t"_qs, u"de"_qs,
         u"The translation pack requires explicit source and target languages."_qs},
        {BuiltinModel::translateGemma27B4Bit, u"en"_qs, u""_qs,
         u"The translation pack requires explicit source and target languages."_qs},
        {BuiltinModel::translateGemma27B4Bit, u" en "_qs, u"de"_qs,
         u"Separate translation packs are no longer used. Translation uses your current local AI."_qs},
    };
    for (const Case& c : cases) {
        SpecializedTranslationRequest request;
        request.model = c.model;
        request.sourceLanguage = c.source;
        request.targetLanguage = c.target;
        request.text = u"Hello"_qs;
        EXPECT_EQ(failureOf(engine->translateWithSpecializedModel(request)), c.failure);
    }
    EXPECT_EQ(runtime->loads, 0);
    // A refused translation has to give back its place in the count, or the engine would look busy
    // for good.
    EXPECT_EQ(engine->inFlight(), 0);
    // The gate is free again: chat still answers.
    EXPECT_EQ(answerOf(question()), u"Hello there"_qs);
}

} // namespace
} // namespace qm
