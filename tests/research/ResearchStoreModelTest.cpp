// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchFailureText.h"
#include "research/ResearchStoreFixture.h"
#include "research/store/ResearchModelAccess.h"

#include "research/AssistantResearchRouting.h"
#include "research/ResearchCoding.h"
#include "research/ResearchFailure.h"
#include "research/statistics/ResearchRequestPlanner.h"
#include "research/store/ResearchJob.h"

#include "support/EventLoop.h"

#include <QJsonDocument>

#include <future>
#include <thread>

namespace qm::test {
namespace {

using Phase = AdaptiveSetupControl::Phase;
using Policy = ResearchStore::CompletionPolicy;

// Runs the store against a scripted model: a test starts a request, then plays the engine's part
// through the recorded entry in model->generations, by streaming text, replying or failing. Tests
// that set model->answer get their replies without that second step.
class ResearchStoreModelTest : public ResearchStoreFixture {
protected:
    void SetUp() override
    {
        // The list holds both gemma4-e4b and its successor gemma4-e4b-4bit. The map below sends
        // the first to the second, which is what the tests of retired ids rely on.
        model->builtinModels = {u"gemma4-e2b-4bit"_qs, u"gemma4-e4b-4bit"_qs, u"gemma4-e4b"_qs, u"qwen3.8-27b-4bit"_qs};
        model->resolved = {{u"gemma4-e4b"_qs, u"gemma4-e4b-4bit"_qs}};
    }

    // Starts one request of the job; its outcome lands in `outcome`.
    void request(const QUuid& jobID, const Policy& policy, std::optional<ResearchOutcome<QString>>& outcome,
                 std::stop_token token = {})
    {
        // The outcome is captured by reference, so it must outlive the request, late callbacks
        // included. Prompt and model stay fixed; only the job, the policy and the token vary.
        store->model().generate(u"system"_qs, u"prompt"_qs, TranslationEngine::builtInServer(u"gemma4-e2b-4bit"_qs), jobID,
                        policy, token, [&outcome](ResearchOutcome<QString> o) { outcome = std::move(o); });
    }
    // A loaded store whose resolver always picks `modelID`.
    void makeStoreResolving(const QString& modelID)
    {
        ResearchStore::Dependencies deps = dependencies();
        deps.modelResolver = [modelID](std::stop_token, ResearchStore::Completion<TranslationEngine::Server> done) {
            // The resolver answers before it returns, so a planning that uses it goes straight on
            // to the model.
            done({TranslationEngine::builtInServer(modelID), nullptr});
        };
        makeStore(deps);
        load();
    }
};

TEST_F(ResearchStoreModelTest, CharactersCountAcrossTheRequestsOfAJobAndLateTextChangesNothing)
{
    load();
    const QUuid job = store->beginJob(u"Scanning…"_qs);
    std::optional<ResearchOutcome<QString>> first, second, third;
    request(job, {}, first);
    // Nothing has been streamed yet, so the line says that the model is being waited for.
    EXPECT_EQ(store->engineProgressText(), QString::fromUtf8(ResearchModelAccess::waitingKey));
    model->generations.at(0).reply(u"12345"_qs);
    ASSERT_TRUE(first && first->succeeded());
    // No text was streamed before this reply, so its full length of 5 is added when it arrives.
    EXPECT_EQ(store->generatedCharacters(), 5);
    EXPECT_EQ(store->activeCompletionID(), std::nullopt);

    // The policy's three values come out in the request as maxTokens, thinking and
    // reasoningEffort, which is checked at the end of the test.
    request(job, {4096, true, ResearchStore::ReasoningEffort::medium}, second);
    model->generations.at(1).request.onText(u"abc"_qs);
    // Streamed text counts on top of the finished request: 5 + 3 = 8.
    EXPECT_EQ(store->generatedCharacters(), 8);
    // A request with thinking on shows the thinking line even though text is arriving. The third
    // request, without it, shows the generating line.
    EXPECT_EQ(store->engineProgressText(), QString::fromUtf8(ResearchModelAccess::thinkingKey));
    model->generations.at(1).done(u"abcd"_qs, nullptr);
    // The final reply replaces this request's streamed count and is not added to it: 5 + 4 = 9,
    // not 5 + 3 + 4 = 12.
    EXPECT_EQ(store->generatedCharacters(), 9);

    request(job, {}, third);
    // The second request's stream, arriving late.
    model->generations.at(1).request.onText(u"abcdefghijklmnop"_qs);
    // The text belongs to a request that has already ended, so neither its 16 characters nor any
    // part of them may be counted for the third one.
    EXPECT_EQ(store->generatedCharacters(), 9);
    model->generations.at(2).request.onText(u"xyz"_qs);
    EXPECT_EQ(store->engineProgressText(), QString::fromUtf8(ResearchModelAccess::generatingKey));
    // A reply shorter than what was streamed keeps the larger count.
    model->generations.at(2).done(u"x"_qs, nullptr);
    // The third request streamed 3 characters and its reply has 1, so the larger is kept: 9 + 3 =
    // 12.
    EXPECT_EQ(store->generatedCharacters(), 12);

    const auto& asked = model->generations.at(1).request;
    EXPECT_EQ(asked.modelID, u"gemma4-e2b-4bit"_qs);
    EXPECT_EQ(asked.maxTokens, 4096);
    EXPECT_EQ(asked.temperature, 0.0f);
    EXPECT_EQ(asked.thinking, true);
    EXPECT_EQ(asked.reasoningEffort, u"medium"_qs);
    // An empty policy leaves the effort unset in the request, with no default put in its place.
    EXPECT_EQ(model->generations.at(0).request.reasoningEffort, std::nullopt);
}

TEST_F(ResearchStoreModelTest, AStopMidCallEndsInCancellationAndTouchesNoCount)
{
    load();
    const QUuid job = store->beginJob(u"Scanning…"_qs);
    auto handle = std::make_shared<ResearchJob>();
    store->setJob(handle);
    std::optional<ResearchOutcome<QString>> outcome;
    // The request gets the job's own token, the one that store->stop() stops.
    request(job, {}, outcome, handle->token());
    store->stop();
    // The stop reaches the engine's side of the call as well, so generation can end early.
    EXPECT_TRUE(model->generations.at(0).stop.stop_requested());
    // Taken after the stop, so that only changes made by the late text and the late reply would
    // show.
    const auto updated = store->activityUpdatedAt();
    model->generations.at(0).request.onText(u"streamed"_qs);
    model->generations.at(0).done(u"the reply"_qs, nullptr);
    ASSERT_TRUE(outcome);
    // The engine reported success, but the stop came first, so the caller gets a cancellation and
    // not the reply.
    EXPECT_TRUE(isCancellation(outcome->error));
    EXPECT_EQ(store->activeCompletionID(), std::nullopt);
    EXPECT_EQ(store->generatedCharacters(), 0);
    EXPECT_EQ(store->activityUpdatedAt(), updated);

    // Already stopped: nothing is sent.
    std::optional<ResearchOutcome<QString>> refused;
    request(job, {}, refused, handle->token());
    ASSERT_TRUE(refused);
    EXPECT_TRUE(isCancellation(refused->error));
    // The count is still that of the first request: the refused one was answered before anything
    // reached the model.
    EXPECT_EQ(model->generations.size(), 1u);
}

TEST_F(ResearchStoreModelTest, AnEngineFailureComesBackUnchanged)
{
    load();
    const QUuid job = store->beginJob(u"Scanning…"_qs);
    std::optional<ResearchOutcome<QString>> outcome;
    request(job, {}, outcome);
    model->generations.at(0).fail(ResearchFailure(u"The model ran out of memory."_qs));
    ASSERT_TRUE(outcome);
    // The error is passed on as it was thrown. Rethrowing it gives the engine's own words, with
    // nothing wrapped around them.
    EXPECT_EQ(failureText([&] { std::rethrow_exception(outcome->error); }), u"The model ran out of memory."_qs);
    EXPECT_EQ(store->activeCompletionID(), std::nullopt);
}

TEST_F(ResearchStoreModelTest, StatusLinesFromAnyThreadReachTheMainThreadOnlyWhenNew)
{
    load();
    const QUuid job = store->beginJob(u"Scanning…"_qs);
    std::optional<ResearchOutcome<QString>> outcome;
    request(job, {}, outcome);
    // A copy of the callback is taken so that other threads can call it without touching the list
    // of generations.
    auto status = model->generations.at(0).request.status;
    std::thread([status] { status(u"Loading the model…"_qs); }).join();
    // The status call has returned by now, but its text is applied by the main thread, so the
    // event loop must run first.
    ASSERT_TRUE(QM_PUMP_UNTIL(store->engineProgressText() == u"Loading the model…"_qs));
    const auto updated = store->activityUpdatedAt();
    std::thread([status] { status(u"Loading the model…"_qs); }).join();
    drainMainThread();
    // Repeating the same line must not count as activity, so the time stays as it was. The queue
    // was drained first so that a posted update would have been applied.
    EXPECT_EQ(store->activityUpdatedAt(), updated);
}

TEST_F(ResearchStoreModelTest, ASubstituteTakesTheRequestAndTheConfiguredOneComesFirst)
{
    ResearchStore::Dependencies deps = dependencies();
    QStringList calls;
    std::optional<Policy> seenPolicy;
    // Of the two substitutes only this one receives the policy. Both are set, so the recorded
    // calls show which one the store prefers.
    deps.configuredCompletion = [&](const QString&, const QString&, const TranslationEngine::Server&, const Policy& policy,
                                    std::stop_token, ResearchStore::Completion<QString> done) {
        calls << u"configured"_qs;
        seenPolicy = policy;
        done({u"configured reply"_qs, nullptr});
    };
    deps.completion = [&](const QString&, const QString&, const TranslationEngine::Server&, std::stop_token,
                          ResearchStore::Completion<QString> done) {
        calls << u"plain"_qs;
        done({u"plain reply"_qs, nullptr});
    };
    makeStore(deps);
    load();
    std::optional<ResearchOutcome<QString>> outcome;
    request(store->beginJob(u"Scanning…"_qs), {8192, true, ResearchStore::ReasoningEffort::medium}, outcome);
    EXPECT_EQ(outcome->value, u"configured reply"_qs);
    EXPECT_EQ(calls, QStringList{u"configured"_qs});
    EXPECT_EQ(seenPolicy, (Policy{8192, true, ResearchStore::ReasoningEffort::medium}));
    // A substitute stands in for the engine completely: no request reaches the fake model.
    EXPECT_TRUE(model->generations.empty());
}

TEST_F(ResearchStoreModelTest, PlanningThinksOnlyForAFollowUpThatDecodes)
{
    // A follow-up is this prefix with the context as JSON behind it. The policy depends on both
    // parts, so the test also tries the prefix with text that does not decode.
    const QString header = AssistantResearchRouting::followupPrefix;
    AssistantResearchRouting::FollowupContext context;
    context.originalQuestion = u"How often?"_qs;
    context.previousAnswer = u"Twice."_qs;
    context.latestReply = u"And in chapter 2?"_qs;
    const QString followUp = header + QString::fromUtf8(QJsonDocument(context.toJson()).toJson());
    // A decoded follow-up gets 4096 tokens and low-effort thinking. The prefix alone is not
    // enough: with broken JSON it gets the same 2048 tokens without thinking as an ordinary
    // question.
    EXPECT_EQ(ResearchModelAccess::planningPolicy(followUp), (Policy{4096, true, ResearchStore::ReasoningEffort::low}));
    EXPECT_EQ(ResearchModelAccess::planningPolicy(header + u"not json"_qs), (Policy{2048, false, std::nullopt}));
    EXPECT_EQ(ResearchModelAccess::planningPolicy(u"How often does war appear?"_qs), (Policy{2048, false, std::nullopt}));
}

TEST_F(ResearchStoreModelTest, APlanningResolvesOnceAndARefusedResolutionLeavesTheSlotEmpty)
{
    int resolutions = 0;
    bool refuse = true;
    ResearchStore::Dependencies deps = dependencies();
    // The resolver captures its counter and its switch by reference, so the test can count the
    // calls and turn refusal into success halfway.
    deps.modelResolver = [&](std::stop_token, ResearchStore::Completion<TranslationEngine::Server> done) {
        ++resolutions;
        if (refuse)
            done({std::nullopt, std::make_exception_ptr(ResearchFailure(QString::fromLatin1(ResearchModelAccess::installModelMessage)))});
        else
            done({TranslationEngine::builtInServer(u"gemma4-e4b-4bit"_qs), nullptr});
    };
    makeStore(deps);
    load();
    // From here on each generation is answered as soon as it is asked for, so planCompletion
    // finishes before it returns.
    model->answer = [](const FakeLanguageModelControl::Generation& g) { g.reply(u"{}"_qs); };
    const QUuid job = store->beginJob(u"Planning…"_qs);
    // The slot is shared by the turns of one planning. It is empty until a resolution succeeds,
    // and later turns then take the server from it.
    auto slot = std::make_shared<std::optional<TranslationEngine::Server>>();
    std::optional<ResearchOutcome<QString>> first;
    store->model().planCompletion(u"s"_qs, u"p"_qs, slot, job, u"q"_qs, {}, {}, [&](ResearchOutcome<QString> o) { first = o; });
    ASSERT_TRUE(first);
    EXPECT_EQ(failureText([&] { std::rethrow_exception(first->error); }), QString::fromLatin1(ResearchModelAccess::installModelMessage));
    // A refusal must not be remembered, or a model installed afterwards would not be found by the
    // next turn.
    EXPECT_FALSE(slot->has_value());

    refuse = false;
    for (int turn = 0; turn < 2; ++turn) {
        std::optional<ResearchOutcome<QString>> reply;
        store->model().planCompletion(u"s"_qs, u"p"_qs, slot, job, u"q"_qs, {}, {}, [&](ResearchOutcome<QString> o) { reply = o; });
        ASSERT_TRUE(reply && reply->succeeded());
    }
    // One call was refused and one succeeded in the first good turn. The second good turn used the
    // slot, so the count is 2 and not 3.
    EXPECT_EQ(resolutions, 2);
    EXPECT_EQ(model->generations.back().request.modelID, u"gemma4-e4b-4bit"_qs);
    // The question "q" is no follow-up, so the planning runs with the shorter limit.
    EXPECT_EQ(model->generations.back().request.maxTokens, 2048);
}

TEST_F(ResearchStoreModelTest, ThePlannersCompletionWaitsOnItsWorkerForTheMainThreadsReply)
{
    makeStoreResolving(u"gemma4-e2b-4bit"_qs);
    model->answer = [](const FakeLanguageModelControl::Generation& g) { g.reply(u"{\"plan\":1}"_qs); };
    const QUuid job = store->beginJob(u"Planning…"_qs);
    // The function made here blocks its caller until the reply is in. It is meant for a worker,
    // while the main thread stays free to serve the request.
    auto complete = store->model().plannerCompletion(std::make_shared<std::optional<TranslationEngine::Server>>(), job, u"q"_qs, {});
    // The async policy forces a thread of its own. A deferred task would run on the thread that
    // waits for it, here the main one.
    std::future<QString> running = std::async(std::launch::async, [&] { return complete(u"system"_qs, u"message"_qs, {}); });
    // The main thread must keep handling events while it waits; a plain get() would block the
    // thread the worker depends on.
    EXPECT_EQ(serveMainThreadUntilReady(running), u"{\"plan\":1}"_qs);
    EXPECT_EQ(model->generations.at(0).request.prompt, u"message"_qs);
    // The reply {"plan":1} has 10 characters, so requests made through the planner are counted
    // like others of the job.
    EXPECT_EQ(store->generatedCharacters(), 10);
    // Called on the main thread it throws at once, because waiting there for the main thread's own
    // reply would never end.
    EXPECT_THROW(complete(u"system"_qs, u"message"_qs, {}), std::logic_error);
}

TEST_F(ResearchStoreModelTest, TheRequestPlannerReachesTheModelThroughTheStore)
{
    makeStoreResolving(u"gemma4-e2b-4bit"_qs);
    model->answer = [](const FakeLanguageModelControl::Generation& g) {
        g.fail(ResearchFailure(u"The model ran out of memory."_qs));
    };
    const QUuid job = store->beginJob(u"Planning…"_qs);
    const QString question = u"Which chapters speak of rivers and why?"_qs;
    const std::vector<ResearchSource> sources{sourceNumbered(1)};
    const QString grammar = ResearchRequestPlanner::replyGrammar(sources, false);
    auto complete = store->model().plannerCompletion(std::make_shared<std::optional<TranslationEngine::Server>>(), job,
                                                     question, grammar);
    std::future<QString> planned = std::async(std::launch::async, [&] {
        // The failure is turned into text on the worker, so the future carries words and not an
        // exception.
        return failureText([&] { ResearchRequestPlanner::plan(question, sources, false, complete); });
    });
    EXPECT_EQ(serveMainThreadUntilReady(planned), u"The model ran out of memory."_qs);
    // The engine's failure ends the planning. It is not taken for an unusable reply, which would
    // have brought a second request.
    ASSERT_EQ(model->generations.size(), 1u);
    EXPECT_EQ(model->generations.at(0).request.systemPrompt, ResearchRequestPlanner::systemPrompt());
    EXPECT_EQ(model->generations.at(0).request.maxTokens, 2048);
    // The grammar handed to plannerCompletion must arrive in the request unchanged.
    EXPECT_EQ(model->generations.at(0).request.grammar, grammar);
}

// A planning asks for its reply held to the plan's shape for these sources,
// with analyze offered only over saved passages; the repair round keeps the
// shape. A follow-up thinks first, so its reply is left free. Other requests
// of a job name no shape.
TEST_F(ResearchStoreModelTest, APlanningHoldsTheModelsReplyToThePlansShape)
{
    makeStoreResolving(u"gemma4-e2b-4bit"_qs);
    const ResearchSource source = sourceNumbered(1);
    // The first reply is no plan, so it brings on the repair round, which the second one
    // satisfies. There are exactly two replies because exactly two requests are expected.
    QStringList replies{u"A plan, then prose."_qs, u"{\"operation\":\"analyze\"}"_qs};
    model->answer = [&](const FakeLanguageModelControl::Generation& g) { g.reply(replies.takeFirst()); };
    std::optional<ResearchOutcome<ResearchRequestPlan>> planned;
    // The last flag says that saved passages exist, which is what makes analyze an allowed
    // operation.
    store->model().planRequest(u"What do my saved quotations say about the marsh?"_qs, {source}, true,
                               [&](ResearchOutcome<ResearchRequestPlan> o) { planned = o; });
    ASSERT_TRUE(QM_PUMP_UNTIL(planned.has_value()));
    ASSERT_TRUE(planned->succeeded()) << ResearchStore::userMessage(planned->error).toStdString();
    EXPECT_EQ(planned->value->operation, ResearchRequestPlan::Operation::analyze);
    ASSERT_EQ(model->generations.size(), 2u);
    // Built from the same source and flag as the planning, so it must equal the grammar sent with
    // both requests.
    const QString shape = ResearchRequestPlanner::replyGrammar({source}, true);
    // The shape names the operation as a quoted JSON string and the source by its uuid text, so
    // the reply is tied to these very sources.
    EXPECT_TRUE(shape.contains(uR"("\"analyze\"")"_qs) && shape.contains(researchcoding::uuidText(source.id)));
    for (const auto& generation : model->generations) {
        EXPECT_EQ(generation.request.grammar, shape);
        EXPECT_EQ(generation.request.thinking, false);
    }

    AssistantResearchRouting::FollowupContext context;
    // The previous answer is left out here, and the context still decodes as a follow-up.
    context.originalQuestion = u"How often?"_qs;
    context.latestReply = u"And in chapter 2?"_qs;
    const QString followUp =
        AssistantResearchRouting::followupPrefix + QString::fromUtf8(QJsonDocument(context.toJson()).toJson());
    model->answer = [](const FakeLanguageModelControl::Generation& g) {
        g.reply(u"{\"operation\":\"count\",\"terms\":[\"marsh\"]}"_qs);
    };
    // Cleared so that the wait below sees the new outcome and does not end at once on the old one.
    planned.reset();
    store->model().planRequest(followUp, {source}, false, [&](ResearchOutcome<ResearchRequestPlan> o) { planned = o; });
    ASSERT_TRUE(QM_PUMP_UNTIL(planned.has_value()));
    ASSERT_TRUE(planned->succeeded()) << ResearchStore::userMessage(planned->error).toStdString();
    EXPECT_EQ(model->generations.back().request.thinking, true);
    // The grammar is absent because the reply starts with thinking, which the plan's shape would
    // not allow.
    EXPECT_TRUE(model->generations.back().request.grammar.isEmpty());

    std::optional<ResearchOutcome<QString>> outcome;
    request(store->beginJob(u"Scanning…"_qs), {}, outcome);
    EXPECT_TRUE(model->generations.back().request.grammar.isEmpty());
}

TEST_F(ResearchStoreModelTest, TheResolverWaitsForTheSetupsScanThenNeedsTheModelInstalled)
{
    makeStore(dependencies());
    setup.published = {};
    setup.published.phase = Phase::idle; // nothing verified yet: a scan runs first
    // Shared ownership keeps the place for the result alive for as long as the callback may still
    // run.
    auto resolved = std::make_shared<std::optional<ResearchOutcome<TranslationEngine::Server>>>();
    store->model().defaultModelResolver({}, [resolved](ResearchOutcome<TranslationEngine::Server> o) { *resolved = std::move(o); });
    // The scan is asked for before the resolver returns.
    EXPECT_EQ(setup.scans, 1);
    // Another caller's scan is still running when this one's check ends.
    setup.published.phase = Phase::scanning;
    setup.pendingScan();
    drainMainThread();
    // The end of its own scan is not enough: the published phase still says scanning, so the
    // resolver keeps waiting and has not yet looked for model files.
    EXPECT_FALSE(*resolved);
    EXPECT_EQ(model->installChecks, 0);
    // A further update within the same phase must not wake it either.
    setup.set(Phase::scanning, u"Checking models…"_qs);
    drainMainThread();
    EXPECT_FALSE(*resolved);
    setup.set(Phase::ready);
    ASSERT_TRUE(QM_PUMP_UNTIL(resolved->has_value()));
    // The scan is over but the fake has no model installed, so the resolver fails with the advice
    // to install one.
    EXPECT_EQ(failureText([&] { std::rethrow_exception((*resolved)->error); }),
              QString::fromLatin1(ResearchModelAccess::installModelMessage));

    // The second resolver finds the phase already ready, so it needs no new scan and the count
    // stays at 1. The installed model is now found.
    model->installedModels = {u"gemma4-e2b-4bit"_qs};
    resolved->reset();
    store->model().defaultModelResolver({}, [resolved](ResearchOutcome<TranslationEngine::Server> o) { *resolved = std::move(o); });
    ASSERT_TRUE(QM_PUMP_UNTIL(resolved->has_value()));
    EXPECT_EQ((*resolved)->value, TranslationEngine::builtInServer(u"gemma4-e2b-4bit"_qs));
    EXPECT_EQ(setup.scans, 1);
}

TEST_F(ResearchStoreModelTest, AModelTheSetupsScanFoundNeedsNoFileCheck)
{
    ResearchStore::Dependencies deps = dependencies();
    // The setting names the retired id while the scan's result below names only its successor.
    // They match only if the id is resolved before the lookup.
    deps.builtinModelSetting = [] { return u"gemma4-e4b"_qs; };
    deps.modelsInstalledAtLastScan = [] { return QSet<QString>{u"gemma4-e4b-4bit"_qs}; };
    makeStore(deps);
    auto resolved = std::make_shared<std::optional<ResearchOutcome<TranslationEngine::Server>>>();
    store->model().defaultModelResolver({}, [resolved](ResearchOutcome<TranslationEngine::Server> o) { *resolved = std::move(o); });
    ASSERT_TRUE(QM_PUMP_UNTIL(resolved->has_value()));
    // The retired choice runs its successor.
    EXPECT_EQ((*resolved)->value, TranslationEngine::builtInServer(u"gemma4-e4b-4bit"_qs));
    // The scan's result already answers the question, so the files are not checked again.
    EXPECT_EQ(model->installChecks, 0);
}

TEST_F(ResearchStoreModelTest, AResolverWaitingOnAScanEndsWhenStopped)
{
    makeStore(dependencies());
    // The phase never leaves scanning in this test, so only the stop can end the wait.
    setup.published.phase = Phase::scanning;
    std::stop_source stop;
    auto resolved = std::make_shared<std::optional<ResearchOutcome<TranslationEngine::Server>>>();
    store->model().defaultModelResolver(stop.get_token(), [resolved](ResearchOutcome<TranslationEngine::Server> o) { *resolved = std::move(o); });
    drainMainThread();
    EXPECT_FALSE(*resolved);
    stop.request_stop();
    ASSERT_TRUE(QM_PUMP_UNTIL(resolved->has_value()));
    // The stop ends the resolver with a cancellation, not with the advice to install a model, and
    // no file check is made on the way out.
    EXPECT_TRUE(isCancellation((*resolved)->error));
    EXPECT_EQ(model->installChecks, 0);
}

TEST_F(ResearchStoreModelTest, PinnedRevisionsComeFromThisPlatformsPacks)
{
    makeStore(dependencies());
    EXPECT_EQ(store->model().pinnedModelRevision(u"gemma4-e2b-4bit"_qs), u"f6d5376be1edb4d416d56da11e5397a961aca8ae"_qs);
    // A retired id takes its successor's pin.
    EXPECT_EQ(store->model().pinnedModelRevision(u"gemma4-e4b"_qs), store->model().pinnedModelRevision(u"gemma4-e4b-4bit"_qs));
    // The comparison above would also hold if neither id had a pin, so this makes sure that there
    // is one.
    EXPECT_TRUE(store->model().pinnedModelRevision(u"gemma4-e4b-4bit"_qs).has_value());
    // No pin on this platform, or not a built-in model at all.
    EXPECT_EQ(store->model().pinnedModelRevision(u"qwen3.8-27b-4bit"_qs), std::nullopt);
    // This id is not among the built-in models set up above, so the answer is empty and not an
    // error.
    EXPECT_EQ(store->model().pinnedModelRevision(u"llama3:8b"_qs), std::nullopt);
}

} // namespace
} // namespace qm::test
