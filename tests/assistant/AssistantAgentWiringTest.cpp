// SPDX-License-Identifier: GPL-3.0-or-later
// The agent area as the application wires it: a quick answer about a library
// item goes through the context's prompt building and comes back cited, the
// tools' recent actions are what the loop logged, and a turn's tools run over
// the services the assistant's root was handed, once the launch binds them.
#include "AgentHarness.h"

#include "assistant/AssistantObjects.h"
#include "assistant/agent/AssistantAgentWiring.h"
#include "base/Clock.h"
#include "core/AppContext.h"
#include "core/settings/SettingsKeys.h"
#include "library/SemanticSearch.h"
#include "llm/query/LLMQuery.h"
#include "platform/NoEmbeddingProvider.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "resources/LocalComputeCoordinator.h"
#include "support/fakes/FakeDictationControl.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AssistantAgentWiring, QuickAnswersAreCitedAndTheToolsReportTheLog)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    QTemporaryDir chats;
    AssistantObjects objects({.chatFolder = chats.path()});
    AppContext context;
    wireAssistantAgent(context, objects.module());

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
    const test::TurnOutcome outcome = test::askOverServices(
        host, u"What is on my desktop?"_qs, {u"{\"tool\":\"job_status\",\"args\":{}}"_qs, u"Nothing runs."_qs},
        u"plan"_qs, {}, AssistantActionLog::shared());
    ASSERT_TRUE(outcome.result);
    const QList<AssistantToolsControl::ActionRecord> actions = context.assistantTools->recentActions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.back().tool, u"job_status"_qs);
    EXPECT_EQ(actions.back().outcome, AssistantToolsControl::ActionRecord::Outcome::ok);
}

// The services the root hands the assistant's objects, as the agent's
// binding and a turn's tools reach them: none before the launch binds them,
// then the given dictation controller is the one record_control drives, the
// settings a turn reads are taken when it starts, and a record without the
// controller fails the tool with its message.
TEST(AssistantAgentWiring, ATurnsToolsRunOverTheServicesTheRootWasGiven)
{
    QTemporaryDir chats;
    const HttpClient http;
    AssistantObjects objects({.chatFolder = chats.path(), .http = &http});
    const AssistantModule assistant = objects.module();
    test::FakeDictationControl dictation;
    AssistantToolServices given;
    given.dictation = &dictation;
    given.defaults = &UserDefaults::standard();
    given.clock = &Clock::system();
    given.webSearch = objects.webSearch();
    int settingsReads = 0;
    assistant.tools.set(given, [&settingsReads] {
        ++settingsReads;
        return AssistantToolSettings{u"brave"_qs, u"http://127.0.0.1:8099"_qs, u"deep"_qs};
    });
    AppContext context;
    wireAssistantAgent(context, assistant);
    ASSERT_NE(objects.webSearch(), nullptr) << "a client gives the tools a web search";
    EXPECT_FALSE(assistant.tools.forTurn()) << "no services before the launch";
    EXPECT_EQ(settingsReads, 0);

    context.assistantTools->bindServices();
    const std::optional<AssistantToolServices> services = assistant.tools.forTurn();
    ASSERT_TRUE(services);
    EXPECT_EQ(settingsReads, 1);
    EXPECT_EQ(objects.toolSettings().read().deepSearchURL, u"http://127.0.0.1:8099"_qs);
    EXPECT_EQ(objects.toolSettings().read().braveKey, u"brave"_qs);
    EXPECT_EQ(services->webSearch, objects.webSearch());

    const auto recordInATurn = [](const AssistantToolServices& tools) {
        test::FakeAgentHost host;
        AssistantActionLog log(QDir::home().filePath(u"agent-log"_qs));
        const test::TurnOutcome outcome = test::askOverServices(
            host, u"Start recording."_qs,
            {u"{\"tool\":\"record_control\",\"args\":{\"action\":\"start\"}}"_qs, u"Done."_qs}, u"auto"_qs,
            tools, log, true);
        EXPECT_TRUE(outcome.result);
        const std::vector<AssistantMessage> messages = host.toolMessages();
        return messages.size() == 1 ? messages[0].text : QString();
    };
    EXPECT_TRUE(recordInATurn(*services).contains(u"Recording did not start."_qs));
    EXPECT_EQ(dictation.calls(), QStringList{u"dictation.toggleFromUI"_qs});

    AssistantToolServices withoutDictation = given;
    withoutDictation.dictation = nullptr;
    assistant.tools.set(withoutDictation, {});
    EXPECT_FALSE(assistant.tools.forTurn()) << "a new wiring waits for its own launch";
    context.assistantTools->bindServices();
    const std::optional<AssistantToolServices> bare = assistant.tools.forTurn();
    ASSERT_TRUE(bare);
    EXPECT_EQ(objects.toolSettings().read().braveKey, QString()) << "no reader: empty settings";
    EXPECT_TRUE(recordInATurn(*bare).contains(u"Recording is not available right now."_qs));
    EXPECT_EQ(dictation.calls().size(), 1);
}

} // namespace
} // namespace qm
