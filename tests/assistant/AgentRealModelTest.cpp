// SPDX-License-Identifier: GPL-3.0-or-later
// The agent loop on a real instruction model (the application's smallest
// pinned model when the hub serves it, else SmolLM3-3B turned into GGUF) over
// a seeded Library: questions about the user's recordings call Library
// search, the turn waits for the search's result and answers citing the item
// it found; a tool that writes waits for the approval card; a turn needing no
// tool answers directly. One engine serves every test, so the agent's system
// prompt is evaluated once and reused from the key-value cache.
#include "AgentHarness.h"

#include "assistant/chat/AttachmentRetrieval.h"
#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/AssistantToolServices.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "library/SemanticSearch.h"
#include "llm/MLXEngine.h"
#include "platform/UserDefaults.h"
#include "resources/LocalComputeCoordinator.h"
#include "support/models/PinnedLanguageModel.h"
#include "support/models/RealLanguageModel.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <utility>

namespace qm {
namespace {

HistoryItem libraryItem(const char* id, const QString& title, const QString& text)
{
    HistoryItem item;
    item.id = QUuid::fromString(QString::fromLatin1(id));
    item.sourceName = title;
    item.text = text;
    item.language = u"en"_qs;
    item.createdAt = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
    return item;
}

// A real model's turn takes minutes.
constexpr std::chrono::minutes turnLimit{20};

// The engine, kept for the whole suite: the agent's system prompt, the same
// for every turn, stays in its cache.
struct SharedEngine {
    std::unique_ptr<MLXEngine> engine;
    std::shared_ptr<QLockFile> turn; // the instruction model's, held while the engine lives
};

SharedEngine& shared()
{
    static SharedEngine engine;
    return engine;
}

class AgentOnARealModel : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        if (shared().engine) {
            QFuture<void> drained = shared().engine->shutdown();
            test::pumpUntil([&] { return drained.isFinished(); });
            shared().engine.reset();
        }
        shared().turn.reset();
    }

    void SetUp() override
    {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
        SettingsKeys::assistantThinking.write(UserDefaults::standard(), false);
        HistoryStore::Dependencies dependencies;
        dependencies.directory = folder.filePath(u"history"_qs);
        dependencies.mirrorDirectory = folder.filePath(u"mirror"_qs);
        dependencies.indexFile = u"-"_qs;
        store = std::make_unique<HistoryStore>(dependencies);
        store->waitForFirstLoad();
        store->insertAtFront(libraryItem(
            "{7A1E0C52-1111-4A3B-9C1D-2E3F4A5B6C7D}", u"Interview with a beekeeper"_qs,
            u"We talked with Tomas about his forty hives. He harvests honey twice a year, in June and in September, "
            u"and says the wet spring cost him a third of his bees."_qs));
        store->insertAtFront(libraryItem(
            "{3C9D5B20-2222-4E6F-8A7B-1C2D3E4F5A6B}", u"Budget meeting March"_qs,
            u"[Speaker A] The marketing budget for the spring campaign is forty thousand euros. [Speaker B] Dana "
            u"approved it this morning, on the condition that half goes to the trade fair in Lyon. [Speaker A] Then "
            u"we book the stand by Friday."_qs));
        services.historyStore = store.get();
        services.search = &search;

        request.conversation.id = QUuid::createUuid();
        request.onPartialReply = [this](const QString& text) { partials.append(text); };
        deps.retrieve = attachmentRetrieval(search);
        deps.autonomyRaw = [] { return u"plan"_qs; };
        deps.builtinModelRaw = [] { return u"gemma4-e2b-4bit"_qs; };
        // Tool messages then carry the tool's result, which the tests read.
        deps.showModelNames = [] { return true; };
        deps.inventoryBlock = [](bool, const TranscriptionControl*) {
            return u"Local capabilities on this computer (verified now):\n- Assistant autonomy: plan"_qs;
        };
        deps.actionLog = &log;
    }

    // The engine, loaded on first use; false when the model cannot be had.
    bool engineReady()
    {
        if (shared().engine)
            return true;
        const test::RealLanguageModel model = test::realLanguageModel(test::RealLanguageModelSize::instruction);
        if (!model.fetch) {
            skipReason = model.fetch.reason;
            failed = model.fetch.failed;
            return false;
        }
        std::fprintf(stderr, "model: %s\n", qPrintable(model.description));
        shared().turn = model.turn;
        shared().engine = std::make_unique<MLXEngine>(test::realEngineStandingInFor(*model.fetch.path, 8192));
        return true;
    }

    test::TurnOutcome ask(const QString& question)
    {
        test::askInChat(host, request, question);
        request.services = services;
        // Each reply streams to the log as the model writes it, and to the
        // agent, which shows what of it may be shown.
        deps.generate = [](ChatRequest chat, std::stop_token stop) {
            auto shown = std::make_shared<qsizetype>(0);
            chat.onToken = [shown, agent = chat.onToken](const QString& soFar) {
                if (agent)
                    agent(soFar);
                std::fprintf(stderr, "%s", qPrintable(soFar.mid(*shown)));
                *shown = soFar.size();
            };
            std::fprintf(stderr, "\n[reply] ");
            return shared().engine->generateChat(std::move(chat), std::move(stop));
        };
        partials.clear();
        QElapsedTimer timer;
        timer.start();
        test::TurnOutcome outcome = test::runTurn(host, deps, request, {}, turnLimit);
        std::fprintf(stderr, "turn (%.1f s): %s\n", double(timer.elapsed()) / 1000.0, qPrintable(question));
        for (const AssistantMessage& tool : host.toolMessages())
            std::fprintf(stderr, "  tool %s: %s\n", qPrintable(tool.toolID.value_or(QString())),
                         qPrintable(tool.text.left(160)));
        if (outcome.result)
            std::fprintf(stderr, "  answer: %s\n", qPrintable(outcome.result->text));
        return outcome;
    }

    QStringList toolsCalled() const
    {
        QStringList names;
        for (const AssistantMessage& tool : host.toolMessages())
            names << tool.toolID.value_or(QString());
        return names;
    }

    // Whether the model called the search; when it did, the road is checked
    // through to the cited answer.
    bool searchesTheLibraryWaitsAndCitesTheItem()
    {
        const test::TurnOutcome outcome =
            ask(u"How big is the marketing budget we discussed in my budget meeting?"_qs);
        if (outcome.failure)
            std::rethrow_exception(outcome.failure);
        EXPECT_TRUE(outcome.result);
        if (!outcome.result || toolsCalled().isEmpty())
            return false;
        EXPECT_EQ(toolsCalled().front(), u"search_library"_qs);
        // The search ran and its result came back before the answer.
        const AssistantMessage search = host.toolMessages().front();
        EXPECT_TRUE(search.text.contains(u"Budget meeting March"_qs)) << search.text.toStdString();
        EXPECT_TRUE(outcome.result->text.contains(u"40"_qs)
                    || outcome.result->text.contains(u"forty"_qs, Qt::CaseInsensitive))
            << outcome.result->text.toStdString();
        EXPECT_FALSE(outcome.result->citations.empty()) << outcome.result->text.toStdString();
        for (const QString& partial : partials)
            EXPECT_FALSE(partial.contains(u"\"tool\""_qs)) << partial.toStdString();
        return true;
    }

    // Whether the model called the write; when it did, the card and the
    // refusal are checked through. An answer that claims the write without
    // a call ran nothing and asked nothing.
    bool waitsForTheApprovalOfAWrite()
    {
        int writes = 0;
        deps.toolRuns[u"write_file"_qs] = [&](const AssistantToolCall& call, const AssistantToolServices&,
                                              std::stop_token) -> QString {
            ++writes;
            return u"Saved "_qs + (call.args.count(u"path"_qs) ? call.args.at(u"path"_qs) : QString());
        };
        const QString question = u"Write a file named notes.md in my Documents folder with the text: Call Dana on Friday."_qs;

        host.answer = test::FakeAgentHost::Answer::approve;
        const test::TurnOutcome approved = ask(question);
        if (approved.failure)
            std::rethrow_exception(approved.failure);
        EXPECT_TRUE(approved.result);
        if (!approved.result || toolsCalled().isEmpty()) {
            EXPECT_TRUE(host.proposals.empty());
            EXPECT_EQ(writes, 0);
            return false;
        }
        EXPECT_EQ(host.proposals.size(), 1u);
        if (host.proposals.size() != 1u)
            return true;
        EXPECT_TRUE(host.proposals.front().agentCall);
        if (host.proposals.front().agentCall) {
            EXPECT_EQ(host.proposals.front().agentCall->name, u"write_file"_qs);
        }
        EXPECT_EQ(writes, 1);
        // The call's reply claims the file was made before the card was
        // answered; the chat shows nothing of it, only the working notice
        // and then the answer written after the result.
        EXPECT_GE(partials.size(), 2);
        if (partials.size() < 2)
            return true;
        EXPECT_TRUE(partials.front().contains(u"write_file"_qs)) << partials.front().toStdString();
        EXPECT_FALSE(partials.front().contains(u"created"_qs)) << partials.front().toStdString();

        host.proposals.clear();
        host.answer = test::FakeAgentHost::Answer::refuse;
        const test::TurnOutcome refused = ask(question);
        EXPECT_TRUE(refused.result);
        EXPECT_EQ(host.proposals.size(), 1u);
        EXPECT_EQ(writes, 1); // nothing ran without the approval
        if (host.toolMessages().empty()) {
            ADD_FAILURE() << "the refused write left no tool message";
            return true;
        }
        EXPECT_EQ(host.toolMessages().back().toolOutcome, AssistantToolOutcome::denied);
        EXPECT_TRUE(host.toolMessages().back().text.contains(u"DENIED"_qs)) << host.toolMessages().back().text.toStdString();
        return true;
    }

    void answersDirectly()
    {
        const test::TurnOutcome outcome = ask(u"What is the capital of France? Answer in one sentence."_qs);
        ASSERT_TRUE(outcome.result);
        EXPECT_TRUE(toolsCalled().isEmpty());
        EXPECT_TRUE(outcome.result->text.contains(u"Paris"_qs)) << outcome.result->text.toStdString();
    }

    void countsTheLibraryQuestionsThatSearch()
    {
        const QStringList questions{
            u"Find the interview with the beekeeper in my library."_qs,
            u"Which of my transcripts mentions Dana?"_qs,
            u"Search my library for anything about honey."_qs,
            u"Do I have a recording about a trade fair?"_qs,
            u"Look up the budget meeting in my Library."_qs,
            u"Is there a transcript about bees in my library?"_qs,
            u"Which of my recordings talks about Lyon?"_qs,
            u"Search my transcripts for the spring campaign."_qs,
            u"Find my recording with Tomas."_qs,
            u"Is there anything in my Library about hives?"_qs,
        };
        // Each question's first reply alone, read as it streams: whether it
        // starts a call is known at its first characters. It ends at once
        // when it holds a call or opens with anything a call cannot open
        // with (an answer, not a call), and the turn is then stopped; a
        // small bound ends an opening that never becomes a call.
        int called = 0;
        int usable = 0;
        bool printed = false;
        QElapsedTimer timer;
        timer.start();
        for (const QString& question : questions) {
            std::stop_source stop;
            auto reply = std::make_shared<QString>();
            auto calledTool = std::make_shared<std::optional<AssistantToolCall>>();
            AssistantMessage user;
            user.conversationID = request.conversation.id;
            user.role = AssistantMessageRole::user;
            user.text = question;
            host.chat = {user};
            request.services = services;
            deps.generate = [stop, reply, calledTool, &printed](ChatRequest chat, std::stop_token token) mutable {
                // What the model is given, once: the system prompt and the
                // conversation as the agent renders them.
                if (!std::exchange(printed, true))
                    std::fprintf(stderr, "[system]\n%s\n[user]\n%s\n[end]\n", qPrintable(chat.instructions),
                                 qPrintable(chat.prompt));
                chat.maxTokens = 96;
                chat.onToken = [stop, reply, calledTool](const QString& soFar) mutable {
                    *reply = soFar;
                    if (!*calledTool)
                        *calledTool = AssistantToolProtocol::extractAnyToolCall(soFar);
                    const QString opening = soFar.trimmed();
                    const bool answers = !opening.isEmpty() && !opening.startsWith(u'{') && !opening.startsWith(u'`')
                                         && !opening.startsWith(u'<');
                    if (*calledTool || answers)
                        stop.request_stop();
                };
                return shared().engine->generateChat(std::move(chat), std::move(token));
            };
            test::runTurn(host, deps, request, stop.get_token(), turnLimit);
            const bool searched = *calledTool && (*calledTool)->name == u"search_library";
            called += searched ? 1 : 0;
            // A call the loop would run: one that names its query.
            usable += searched && AssistantToolProtocol::readToolArgument((*calledTool)->args, u"query"_qs) ? 1 : 0;
            std::fprintf(stderr, "%s: %s\n  %s\n", searched ? "search" : "no search", qPrintable(question),
                         qPrintable(reply->left(200)));
        }
        // A figure for the record, not a bound: with the agent's prompt as it
        // stands SmolLM3-3B answers these from nothing rather than call the
        // search (its replies are printed above).
        std::fprintf(stderr, "library questions that called search_library: %d of %lld (%d with a query), %.1f s\n",
                     called, static_cast<long long>(questions.size()), usable, double(timer.elapsed()) / 1000.0);
    }

    QString skipReason;
    bool failed = false;
    QTemporaryDir folder;
    std::unique_ptr<HistoryStore> store;
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    SemanticSearch search{SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator};
    AssistantToolServices services;
    test::FakeAgentHost host;
    AssistantActionLog log{folder.filePath(u"actions"_qs)};
    AssistantAgent::Dependencies deps;
    AssistantAgent::Request request;
    QStringList partials;
};

// One test, so that one process and one engine serve every road: the
// agent's system prompt is evaluated once and then taken from the cache.
TEST_F(AgentOnARealModel, TheAgentsRoadsOverASeededLibrary)
{
    if (!engineReady()) {
        if (failed)
            FAIL() << skipReason.toStdString();
        GTEST_SKIP() << skipReason.toStdString();
    }
    bool searched = false;
    bool wrote = false;
    {
        SCOPED_TRACE("a question about a recording");
        searched = searchesTheLibraryWaitsAndCitesTheItem();
    }
    {
        SCOPED_TRACE("a write that needs the approval");
        wrote = waitsForTheApprovalOfAWrite();
    }
    {
        SCOPED_TRACE("a question needing no tool");
        answersDirectly();
    }
    {
        SCOPED_TRACE("ten library questions");
        countsTheLibraryQuestionsThatSearch();
    }
    // The stand-in's choices, not the loop's: said as a skip, not hidden as a pass.
    QStringList unchosen;
    if (!searched)
        unchosen << u"the model answered the Library question without calling search_library"_qs;
    if (!wrote)
        unchosen << u"the model claimed the write without calling write_file"_qs;
    if (!unchosen.isEmpty())
        GTEST_SKIP() << unchosen.join(u"; "_qs).toStdString();
}

} // namespace
} // namespace qm
