// SPDX-License-Identifier: GPL-3.0-or-later
// The application's wired chat: a new chat and an answered question on disk,
// a research question answered through the research store, and the agent
// over the application's own tool services.
#include "AppFixture.h"

#include "assistant/AgentHarness.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/AssistantRepository.h"
#include "core/roles/AssistantChatControl.h"
#include "library/HistoryStore.h"
#include "llm/ScriptedLlmRuntime.h"
#include "research/store/ResearchSourceIntake.h"
#include "research/store/ResearchStore.h"
#include "services/FakeHelper.h"
#include "services/sources/ChannelBatchController.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The main window's new conversation reaches the chat store, which keeps the
// chat privately on disk.
TEST(LanterwickApp, TheWiredChatStoreMakesANewChatOnDisk)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options(true));
    withoutPressureMonitor(app);
    AssistantChatControl& chats = *app.context().assistantChat;
    ASSERT_TRUE(chats.isPartOfBuild());
    std::optional<std::optional<CausedFailure>> answer;
    chats.setChangingConversation(true);
    chats.createConversation(QStringLiteral("New chat"), [&](std::optional<CausedFailure> failure) { answer = failure; });
    ASSERT_TRUE(QM_PUMP_UNTIL(answer.has_value()));
    chats.setChangingConversation(false);
    EXPECT_EQ(*answer, std::nullopt);
    AssistantRepository::Options reader;
    reader.root = AssistantRepository::defaultRoot();
    AssistantRepository store(reader);
    const auto listed = store.listConversations();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front().title, "New chat");
    EXPECT_EQ(QFileInfo(store.conversationFolder(listed.front().id)).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                  QFile::ExeUser);
}

// A question typed into the wired chat and submitted through the main
// window's chat role goes through the agent to the engine (over a scripted
// runtime) and its answer is kept on disk.
TEST(LanterwickApp, AQuestionSubmittedThroughTheWiredChatIsAnsweredOnDisk)
{
    AppFixture fixture;
    LanterwickApp::Options options = fixture.options(true);
    auto runtime = std::make_shared<test::ScriptedLlmRuntime>();
    runtime->pieces = {u"The bridge"_qs, u" opened in June."_qs};
    options.languageModel.runtime = runtime;
    const QString modelFile = QDir::home().filePath(u"model.gguf"_qs);
    options.languageModel.installedFile = [modelFile](const LanguageModelPack&) { return std::optional<QString>(modelFile); };
    LanterwickApp app(options);
    withoutPressureMonitor(app);
    app.context().assistantTools->bindServices();
    AssistantChatControl& chats = *app.context().assistantChat;
    chats.setDraft(u"When did the bridge open?"_qs);
    chats.submitDraft();
    ASSERT_TRUE(QM_PUMP_UNTIL(chats.draft().isEmpty() && chats.isReadyForInput()));

    AssistantRepository::Options reader;
    reader.root = AssistantRepository::defaultRoot();
    AssistantRepository store(reader);
    const auto listed = store.listConversations();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front().title, u"When did the bridge open?"_qs);
    const auto messages = store.loadMessages(listed.front().id);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, u"When did the bridge open?"_qs);
    EXPECT_EQ(messages[1].status, AssistantMessageStatus::complete) << messages[1].errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(messages[1].text, u"The bridge opened in June."_qs);
    std::lock_guard lock(runtime->mutex);
    EXPECT_EQ(runtime->lastPath, modelFile);
}

// A research question through the wired chat store is counted by the
// research store of the application, and its answer is kept on disk.
TEST(LanterwickApp, TheWiredChatStoreAnswersAResearchQuestionThroughTheResearchStore)
{
    AppFixture fixture;
    LanterwickApp app(fixture.options());
    withoutPressureMonitor(app);
    ResearchStore& research = *ResearchStore::shared();
    bool loaded = false;
    research.loadIfNeeded([&] { loaded = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(loaded));
    std::optional<bool> added;
    research.intake().addPastedSource(QStringLiteral("Marsh notes"), QStringLiteral("The marsh, the marsh and the marsh."),
                             [&](bool ok) { added = ok; });
    ASSERT_TRUE(QM_PUMP_UNTIL(added.has_value()));
    ASSERT_TRUE(*added);
    auto& chats = dynamic_cast<AssistantStore&>(*app.context().assistantChat);
    ASSERT_NE(chats.researchStore(), nullptr);
    AssistantResearchRequest request;
    request.kind = AssistantResearchRequest::Kind::count;
    request.query = QStringLiteral("How often does marsh appear?");
    request.term = QStringLiteral("marsh");
    request.sourceIDs = {research.sources().back().id};
    AssistantStore::PendingSend send;
    send.text = request.query;
    send.researchRequest = request;
    bool finished = false;
    chats.researchAnswers().sendResearchRequest(send, request, [&] { finished = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(finished));
    AssistantRepository::Options reader;
    reader.root = AssistantRepository::defaultRoot();
    AssistantRepository stored(reader);
    const AssistantMessage answer = stored.loadMessages(chats.selectedConversationUuid()).back();
    EXPECT_EQ(answer.status, AssistantMessageStatus::complete);
    EXPECT_TRUE(answer.text.startsWith(QStringLiteral("“marsh” — 3 exact occurrences."))) << answer.text.toStdString();
}

// The application under a test host and a chat in which a scripted model
// answers one question over the application's own tool services.
struct AgentOverTheApp {
    AgentOverTheApp()
    {
        withoutPressureMonitor(app);
        tools = app.assistantToolServices();
    }

    // With exact names the chat's tool messages carry the tools' results.
    test::TurnOutcome ask(const QString& question, std::deque<QString> replies, const QString& autonomy)
    {
        return test::askOverServices(host, question, std::move(replies), autonomy, tools, log, true);
    }

    AppFixture fixture;
    LanterwickApp app{fixture.options(true)};
    AssistantToolServices tools;
    test::FakeAgentHost host;
    AssistantActionLog log{QDir::home().filePath(QStringLiteral("agent-log"))};
};

// The agent over the application's own tool services: a scripted model asks
// the Library for a word, and the chat's tool message lists the seeded item.
TEST(LanterwickApp, TheAgentsLibrarySearchReachesTheWiredLibrary)
{
    AgentOverTheApp agent;
    const AssistantToolServices& tools = agent.tools;
    ASSERT_TRUE(tools.historyStore && tools.search && tools.channelBatch && tools.meetingBrief);
    tools.historyStore->waitForFirstLoad();
    HistoryItem item;
    item.sourceName = QStringLiteral("Quarterly review");
    item.text = QStringLiteral("The quarterly review approved the harbour bridge and its budget.");
    tools.historyStore->insertAtFront(item);

    const test::TurnOutcome outcome =
        agent.ask(QStringLiteral("What did we say about the harbour?"),
                  {QStringLiteral("{\"tool\":\"search_library\",\"args\":{\"query\":\"harbour\"}}"),
                   QStringLiteral("The review approved the harbour bridge.")},
                  QStringLiteral("plan"));
    ASSERT_TRUE(outcome.result);
    const std::vector<AssistantMessage> toolMessages = agent.host.toolMessages();
    ASSERT_EQ(toolMessages.size(), 1u);
    const QString listed = QStringLiteral("[") + item.id.toString(QUuid::WithoutBraces).toUpper().left(8)
                           + QStringLiteral("] Quarterly review");
    EXPECT_TRUE(toolMessages[0].text.contains(listed)) << toolMessages[0].text.toStdString();
}

// The agent's batch_channel over the application's own channel batch: the
// stand-in link helper lists a playlist, the run returns while the batch it
// started goes on, and the batch the Activity card reads is that playlist's.
TEST(LanterwickApp, TheAgentsChannelBatchStartsTheApplicationsBatch)
{
    test::FakeHelper helper;
    AgentOverTheApp agent;
    const AssistantToolServices& tools = agent.tools;
    ASSERT_TRUE(tools.channelBatch && tools.listChannel);

    const test::TurnOutcome outcome =
        agent.ask(QStringLiteral("Transcribe this playlist."),
                  {QStringLiteral("{\"tool\":\"batch_channel\",\"args\":{\"url\":\"https://video.example.org/list\"}}"),
                   QStringLiteral("The batch is running.")},
                  QStringLiteral("auto"));
    ASSERT_TRUE(outcome.result);
    ASSERT_EQ(agent.host.proposals.size(), 1u) << "a networked tool waits for the person's yes";
    const std::vector<AssistantMessage> toolMessages = agent.host.toolMessages();
    ASSERT_EQ(toolMessages.size(), 1u);
    EXPECT_TRUE(toolMessages[0].text.contains(QStringLiteral("Started batch “My Channel”: 2 videos queued.")))
        << toolMessages[0].text.toStdString();
    EXPECT_EQ(tools.channelBatch->channelName(), QStringLiteral("My Channel"));
    EXPECT_EQ(tools.channelBatch->totalCount(), 2);
    EXPECT_EQ(tools.channelBatch->queue().size(), 2);
    tools.channelBatch->stop();
    EXPECT_TRUE(QM_PUMP_UNTIL(!tools.channelBatch->isRunning()));
}

} // namespace
} // namespace qm
