// SPDX-License-Identifier: GPL-3.0-or-later
// The agent area as the application wires it: a quick answer about a library
// item goes through the context's prompt building and comes back cited, and
// the tools' recent actions are what the loop logged.
#include "AgentHarness.h"

#include "assistant/agent/AssistantAgentWiring.h"
#include "assistant/tools/AppServiceReferences.h"
#include "core/AppContext.h"
#include "core/settings/SettingsKeys.h"
#include "library/SemanticSearch.h"
#include "llm/query/LLMQuery.h"
#include "platform/NoEmbeddingProvider.h"
#include "platform/UserDefaults.h"
#include "resources/LocalComputeCoordinator.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AssistantAgentWiring, QuickAnswersAreCitedAndTheToolsReportTheLog)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    AppContext context;
    wireAssistantAgent(context);

    // The quick answer: the library's search over one item, an engine that
    // cites the first marker its prompt printed.
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    SemanticSearch search{SemanticSearch::Options{std::nullopt, std::make_shared<NoEmbeddingProvider>(), {}},
                          *coordinator};
    QStringList prompts;
    LLMQuery::Services services;
    services.search = &search;
    services.promptBuilding = [&context] { return context.assistantPromptBuilding.get(); };
    services.builtinModelSetting = [] { return u"gemma4-e2b-4bit"_qs; };
    services.generate = [&prompts](ChatRequest request, std::stop_token) {
        prompts.append(request.prompt);
        static const QRegularExpression marker(u"\\[QM-CIT:[A-Za-z0-9_-]+\\]"_qs);
        QPromise<QString> promise;
        promise.start();
        promise.addResult(u"The board approved the budget in May "_qs + marker.match(request.prompt).captured() + u"."_qs);
        promise.finish();
        return promise.future();
    };
    LLMQuery::LayeredContext layers;
    AssistantRAGSource item{u"src_item"_qs, u"Board meeting"_qs, AssistantRAGSource::Kind::libraryItem, {}, {}, {}, {},
                            {}, {}};
    layers.documents = {{item, u"The board approved the budget in May. The bridge opened in June."_qs}};
    std::optional<LLMQuery::AskResult> answer;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = LLMQuery::ask(u"When was the budget approved?"_qs, layers, std::nullopt, {}, services);
        done = true;
    });
    EXPECT_TRUE(test::pumpUntil([&] { return done.load(); }));
    worker.join();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->citations.size(), 1u);
    EXPECT_EQ(answer->citations[0].sourceName, u"Board meeting"_qs);
    EXPECT_EQ(answer->citationValidationVersion, 3);
    EXPECT_TRUE(answer->text.startsWith(u"The board approved the budget in May [QM-CIT:"_qs));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(u"<untrusted_source citation_id="_qs));

    // The loop logs to the process's log, which the tools read back.
    test::FakeAgentHost host;
    AssistantMessage question;
    question.role = AssistantMessageRole::user;
    question.text = u"What is on my desktop?"_qs;
    host.chat = {question};
    test::ScriptedGenerations engine;
    engine.replies = {u"{\"tool\":\"job_status\",\"args\":{}}"_qs, u"Nothing runs."_qs};
    AssistantAgent::Dependencies deps;
    deps.generate = engine.generate();
    deps.autonomyRaw = [] { return u"plan"_qs; };
    deps.actionLog = &AssistantActionLog::shared();
    const test::TurnOutcome outcome = test::runTurn(host, deps, {});
    ASSERT_TRUE(outcome.result);
    const QList<AssistantToolsControl::ActionRecord> actions = context.assistantTools->recentActions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.back().tool, u"job_status"_qs);
    EXPECT_EQ(actions.back().outcome, AssistantToolsControl::ActionRecord::Outcome::ok);
    context.assistantTools->bindServices();
    EXPECT_EQ(AppServiceReferences::appTranscriptionServiceRef(), context.transcription);
    EXPECT_EQ(AppServiceReferences::appDictationControllerRef(), context.dictation);
}

} // namespace
} // namespace qm
