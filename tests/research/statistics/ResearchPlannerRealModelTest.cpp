// SPDX-License-Identifier: GPL-3.0-or-later
// The research planner over a real published chat model (SmolLM2 turned into
// GGUF; the hub serves none of the application's GGUF files here): free
// questions about two sources become valid plans, with the planner's one
// repair round where the first reply fails validation. Greedy decoding.
#include "research/statistics/ResearchRequestPlanner.h"

#include "../ResearchFixtures.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MLXEngine.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/OnWorker.h"
#include "support/models/PinnedLanguageModel.h"
#include "support/models/RealLanguageModel.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qm {
namespace {

// Puts three free questions to a real chat model and requires a valid plan for each. Control runs
// from ResearchRequestPlanner::plan through the complete callback into MLXEngine::generateChat,
// and the reply text returns the same way to be read and validated. The callback refers to the
// engine and the call counter in this test's frame, so both must outlive the planning, and the
// engine is shut down last.
TEST(ResearchPlannerOnARealModel, FreeQuestionsBecomeValidPlans)
{
    const test::RealLanguageModel model = test::realLanguageModel(test::RealLanguageModelSize::large);
    // Tested ahead of the skip, so a fetch that went wrong is reported as a failure.
    if (model.fetch.failed)
        FAIL() << model.fetch.reason.toStdString();
    if (!model.fetch)
        GTEST_SKIP() << model.fetch.reason.toStdString();
    std::fprintf(stderr, "model: %s\n", qPrintable(model.description));
    SettingsKeys::assistantThinking.write(UserDefaults::standard(), false);
    MLXEngine engine(test::realEngineStandingInFor(*model.fetch.path));

    const std::vector<ResearchSource> sources = {
        test::researchSource(u"The war began in the spring. Soldiers marched through the village. Peace came "
                             u"only after three long winters, and the village mourned its sons."_qs),
        test::researchSource(u"Letters from the front speak of hunger and cold. A mother writes to her son "
                             u"about the harvest and about peace."_qs,
                             u"22222222-2222-4333-8444-555555555555"_qs)};
    int calls = 0;
    // The planner expects the text as a return value, so the callback blocks until the future is
    // finished. An exception held by the future is thrown again here and passes through plan() to
    // the catch below.
    const ResearchRequestPlanner::Complete complete = [&](const QString& system, const QString& user,
                                                          std::stop_token stop) {
        ++calls;
        ChatRequest request;
        request.instructions = system;
        request.prompt = user;
        request.temperature = 0.0f;
        QFuture<QString> reply = engine.generateChat(std::move(request), std::move(stop));
        reply.waitForFinished();
        std::fprintf(stderr, "reply: %s\n", qPrintable(reply.result()));
        return reply.result();
    };
    const QString questions[] = {u"Which of these texts talk about peace, and how?"_qs,
                                 u"Compare how the two sources describe the war's effect on families."_qs,
                                 u"Find every mention of winter or cold and summarise them."_qs};
    int planned = 0;
    for (const QString& question : questions) {
        // Reset for each question, so the log shows 1 when the first reply was valid and 2 when
        // the repair was used.
        calls = 0;
        // The blocking wait happens inside this call, so it is handed to onWorker; the optional
        // brings the outcome back.
        const auto outcome = test::onWorker([&]() -> std::optional<ResearchRequestPlan> {
            try {
                return ResearchRequestPlanner::plan(question, sources, false, complete);
            } catch (const std::exception& error) {
                // A refusal is logged and becomes nullopt, so the remaining questions still run
                // and the count at the end decides.
                std::fprintf(stderr, "no plan for \"%s\": %s\n", qPrintable(question), error.what());
                return std::nullopt;
            }
        });
        std::fprintf(stderr, "\"%s\": %s after %d call(s)\n", qPrintable(question), outcome ? "planned" : "refused",
                     calls);
        planned += outcome ? 1 : 0;
    }
    EXPECT_EQ(planned, 3);

    // The engine is a local object, so its shutdown is awaited before the test returns and
    // destroys it.
    QFuture<void> drained = engine.shutdown();
    ASSERT_TRUE(test::pumpUntil([&] { return drained.isFinished(); }));
}

} // namespace
} // namespace qm
