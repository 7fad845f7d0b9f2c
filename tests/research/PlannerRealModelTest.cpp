// SPDX-License-Identifier: GPL-3.0-or-later
// The research planner on a real instruction model (the application's
// smallest pinned model when the hub serves it, else SmolLM3-3B turned into
// GGUF): three free questions (a count, a comparison, an answer) each get a
// plan the planner's own validation accepts, through the engine as the
// research store calls it. The planner's
// system prompt is the same for every call, so after the first call the
// runtime takes it from the key-value cache: the figures are printed.
#include "base/MainThreadWait.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/MLXEngine.h"
#include "research/ResearchFixtures.h"
#include "research/statistics/ResearchRequestPlanner.h"
#include "support/EventLoop.h"
#include "support/models/GreedyRuntime.h"
#include "support/models/PinnedLanguageModel.h"
#include "support/models/RealLanguageModel.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace qm {
namespace {

using Operation = ResearchRequestPlan::Operation;

const char* operationName(Operation operation)
{
    switch (operation) {
    case Operation::count:
        return "count";
    case Operation::collect:
        return "collect";
    case Operation::answer:
        return "answer";
    case Operation::analyze:
        return "analyze";
    case Operation::clarify:
        return "clarify";
    }
    return "?";
}

TEST(PlannerOnARealModel, ThreeFreeQuestionsGetValidPlans)
{
    QM_REAL_LANGUAGE_MODEL(path, test::RealLanguageModelSize::instruction);
    // The runtime is kept here too, for its cache figures.
    auto runtime = std::make_shared<LlamaCppRuntime>(test::realModelThreads(), 8192);
    MLXEngineDependencies deps = test::realEngineStandingInFor(path);
    deps.runtime = std::make_shared<test::GreedyRuntime>(runtime);
    MLXEngine engine(std::move(deps));

    // Each source under a name of its own, as the research store lists them.
    const auto named = [](ResearchSource source, const QString& name) {
        source.displayName = name;
        return source;
    };
    const std::vector<ResearchSource> sources = {
        named(test::researchSource(u"The Marsh Diary\n\nMarch 3. A heron stood in the reeds at dawn; two more herons "
                                   u"flew over the river. March 9. The flood came up the river overnight and the marsh "
                                   u"path was under water. The heron did not come back for a week."_qs,
                                   u"11111111-2222-4333-8444-555555555555"_qs),
              u"The Marsh Diary.txt"_qs),
        named(test::researchSource(u"Birds of the Estuary\n\nThe grey heron nests in colonies along the river. Egrets "
                                   u"are rarer here than herons. In winter the marsh fills with geese."_qs,
                                   u"66666666-7777-4888-8999-AAAAAAAAAAAA"_qs),
              u"Birds of the Estuary.txt"_qs),
    };
    struct Question {
        QString text;
        bool savedPassages;
        std::vector<Operation> expected;
    };
    const std::vector<Question> questions = {
        {u"How often do herons come up in each of my sources?"_qs, false, {Operation::count}},
        {u"Compare how often the words marsh and river appear in the two sources."_qs, false, {Operation::count}},
        {u"What happened to the marsh path during the flood, according to the diary?"_qs, false,
         {Operation::answer, Operation::collect}},
    };

    int calls = 0;
    const ResearchRequestPlanner::Complete complete = [&](const QString& system, const QString& user,
                                                          std::stop_token stop) {
        ++calls;
        ChatRequest request;
        request.instructions = system;
        request.prompt = user;
        request.maxTokens = 2048; // the planning policy of a question that is no follow-up
        request.thinking = ThinkingMode::off;
        QElapsedTimer timer;
        timer.start();
        std::optional<qint64> first;
        std::atomic<bool> firstSeen{false};
        request.onToken = [&](const QString&) {
            if (!firstSeen.exchange(true))
                first = timer.elapsed();
        };
        // The engine is called on the main thread; the planner's worker
        // waits for the reply, as the research store's completion does.
        QFuture<QString> future;
        runOnMainThreadAndWait([&] { future = engine.generateChat(std::move(request), stop); });
        future.waitForFinished();
        QString reply;
        std::exception_ptr failure;
        try {
            reply = future.result();
        } catch (...) {
            failure = std::current_exception();
        }
        std::fprintf(stderr, "planner call: %.1f s, first token after %.1f s, %d prompt tokens from the cache\n",
                     double(timer.elapsed()) / 1000.0, double(first.value_or(0)) / 1000.0,
                     runtime->reusedPromptTokens());
        std::fprintf(stderr, "reply (%lld characters, ending in %s): %s\n", static_cast<long long>(reply.size()),
                     reply.right(24).toUtf8().toHex().constData(), qPrintable(reply.left(1500)));
        if (user.contains(u"REPAIR_DATA"_qs))
            std::fprintf(stderr, "repairing: %s\n", qPrintable(user.mid(user.lastIndexOf(u"validationProblem"_qs))));
        if (failure)
            std::rethrow_exception(failure);
        return reply;
    };

    for (const Question& question : questions) {
        std::optional<ResearchRequestPlan> plan;
        std::exception_ptr failure;
        std::atomic<bool> finished{false};
        const int before = calls;
        std::thread worker([&] {
            try {
                plan = ResearchRequestPlanner::plan(question.text, sources, question.savedPassages, complete);
            } catch (...) {
                failure = std::current_exception();
            }
            finished = true;
        });
        const bool ended = test::pumpUntil([&] { return finished.load(); }, std::chrono::minutes(15));
        worker.join();
        ASSERT_TRUE(ended);
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                ADD_FAILURE() << question.text.toStdString() << ": " << error.what();
                continue;
            }
        }
        std::fprintf(stderr, "plan (%d call(s)) for \"%s\": %s %s\n", calls - before, qPrintable(question.text),
                     operationName(plan->operation), qPrintable(plan->terms.join(u", "_qs)));
        EXPECT_NE(std::find(question.expected.begin(), question.expected.end(), plan->operation),
                  question.expected.end())
            << question.text.toStdString() << ": " << operationName(plan->operation);
    }
    QFuture<void> drained = engine.shutdown();
    ASSERT_TRUE(test::pumpUntil([&] { return drained.isFinished(); }));
}

} // namespace
} // namespace qm
