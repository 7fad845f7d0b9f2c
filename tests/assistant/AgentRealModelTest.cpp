// SPDX-License-Identifier: GPL-3.0-or-later
// The agent loop over a real published chat model (SmolLM2 turned into GGUF;
// the hub serves none of the application's GGUF files here): a question about
// the library makes the model call the Library search, and the answer names
// what the search found. Greedy decoding, so every run is the same.
#include "AgentHarness.h"

#include "core/settings/SettingsKeys.h"
#include "llm/MLXEngine.h"
#include "platform/UserDefaults.h"
#include "support/models/PinnedLanguageModel.h"
#include "support/models/RealLanguageModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace qm {
namespace {

// The seeded library item the search finds.
const QString seededListing = u"1 item:\n- id 4f2a9c · \"Budget meeting with Marina\" · 12 Mar · "
                              u"\"…we agreed to move the launch to Friday the twentieth…\""_qs;

TEST(AgentOnARealModel, AQuestionAboutTheLibraryCallsItsSearchThenAnswersFromWhatItFound)
{
    const test::RealLanguageModel model = test::realLanguageModel(test::RealLanguageModelSize::large);
    if (model.fetch.failed)
        FAIL() << model.fetch.reason.toStdString();
    if (!model.fetch)
        GTEST_SKIP() << model.fetch.reason.toStdString();
    std::fprintf(stderr, "model: %s\n", qPrintable(model.description));
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    SettingsKeys::assistantThinking.write(UserDefaults::standard(), false);
    MLXEngine engine(test::realEngineStandingInFor(*model.fetch.path));

    QTemporaryDir home;
    test::FakeAgentHost host;
    AssistantAgent::Request request;
    request.conversation.id = QUuid::createUuid();
    AssistantMessage question;
    question.conversationID = request.conversation.id;
    question.role = AssistantMessageRole::user;
    question.text = u"Search my library: when did we agree to launch in the budget meeting?"_qs;
    AssistantMessage placeholder;
    placeholder.conversationID = request.conversation.id;
    placeholder.role = AssistantMessageRole::assistant;
    placeholder.status = AssistantMessageStatus::generating;
    request.assistantMessageID = placeholder.id;
    host.chat = {question, placeholder};

    AssistantActionLog log{home.filePath(u"actions"_qs)};
    AssistantAgent::Dependencies deps;
    deps.generate = [&engine](ChatRequest chat, std::stop_token stop) {
        return engine.generateChat(std::move(chat), std::move(stop));
    };
    deps.retrieve = [](const QString&, const std::vector<AssistantRAGDocument>&, std::stop_token) {
        return AssistantRAGRetrieval{};
    };
    deps.autonomyRaw = [] { return u"plan"_qs; };
    deps.builtinModelRaw = [] { return u"gemma4-e2b-4bit"_qs; };
    deps.showModelNames = [] { return false; };
    deps.inventoryBlock = [](bool) { return u"Local capabilities on this computer (verified now):"_qs; };
    deps.actionLog = &log;
    QStringList searches;
    deps.toolRuns[u"search_library"_qs] = [&searches](const AssistantToolCall& call, const AssistantToolServices&,
                                                      std::stop_token) {
        const auto query = call.args.find(u"query"_qs);
        searches.append(query == call.args.end() ? QString() : query->second);
        return seededListing;
    };

    const test::TurnOutcome outcome = test::runTurn(host, deps, request);
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    ASSERT_TRUE(outcome.result);
    std::fprintf(stderr, "searches: %s\nanswer: %s\n", qPrintable(searches.join(u" | "_qs)),
                 qPrintable(outcome.result->text));
    ASSERT_FALSE(searches.isEmpty()) << outcome.result->text.toStdString();
    EXPECT_EQ(host.toolMessages().size(), searches.size());
    EXPECT_TRUE(outcome.result->text.contains(u"Friday"_qs) || outcome.result->text.contains(u"twentieth"_qs)
                || outcome.result->text.contains(u"20"_qs))
        << outcome.result->text.toStdString();

    QFuture<void> drained = engine.shutdown();
    ASSERT_TRUE(test::pumpUntil([&] { return drained.isFinished(); }));
}

} // namespace
} // namespace qm
