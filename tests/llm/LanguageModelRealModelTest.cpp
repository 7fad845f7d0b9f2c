// SPDX-License-Identifier: GPL-3.0-or-later
// The language-model engine on a real published chat model: llama.cpp over
// SmolLM2 turned into GGUF (the hub serves none of the application's pinned
// GGUF files here). Greedy decoding throughout, so every run is the same.
#include "core/settings/SettingsKeys.h"
#include "library/SemanticSearch.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/LlmRuntimeError.h"
#include "llm/MLXEngine.h"
#include "llm/query/LLMQuery.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAssistantPromptBuilding.h"
#include "support/models/GreedyChat.h"
#include "support/models/PinnedLanguageModel.h"
#include "support/models/RealLanguageModel.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace qm {
namespace {

using test::greedyChat;
using Generated = test::GreedyChatReply;

TEST(LanguageModelRuntimeOnARealModel, TheChatTemplateEndsTheTurnAndEveryPieceIsWholeCharacters)
{
    QM_REAL_LANGUAGE_MODEL(path, test::RealLanguageModelSize::small);
    LlamaCppRuntime runtime(test::realModelThreads());
    runtime.load(path, {});
    // The chat template comes from the file; the turn ends on the model's own
    // end-of-turn token, not on the length limit.
    const Generated answer =
        greedyChat(runtime, {{u"user"_qs, u"What is the capital of France? Answer in one short sentence."_qs}}, 64);
    std::fprintf(stderr, "answer: %s\n", qPrintable(answer.text));
    EXPECT_EQ(answer.reason, LlmStopReason::endOfTurn) << answer.text.toStdString();
    EXPECT_TRUE(answer.text.contains(u"Paris"_qs)) << answer.text.toStdString();
    EXPECT_FALSE(answer.text.contains(u"<|im_"_qs)) << answer.text.toStdString();

    // Cyrillic and emoji take several bytes, often split across tokens: each
    // piece handed on is whole characters. The system turn is the reply's
    // language: without one the template gives its own English one.
    const Generated russian = greedyChat(
        runtime, {{u"system"_qs, u"Отвечай только по-русски."_qs}, {u"user"_qs, u"Повтори слово: «кошка» 🐈"_qs}}, 24);
    std::fprintf(stderr, "russian: %s\n", qPrintable(russian.text));
    for (const QString& piece : russian.pieces)
        EXPECT_FALSE(piece.contains(QChar::ReplacementCharacter)) << piece.toStdString();
    EXPECT_TRUE(russian.text.contains(QRegularExpression(u"\\p{Cyrillic}"_qs))) << russian.text.toStdString();
}

TEST(LanguageModelRuntimeOnARealModel, APromptLongerThanTheContextIsRefusedWhole)
{
    QM_REAL_LANGUAGE_MODEL(path, test::RealLanguageModelSize::small);
    LlamaCppRuntime runtime(test::realModelThreads());
    runtime.load(path, {});
    const int context = runtime.contextTokens();
    ASSERT_GT(context, 0);
    QString longText;
    while (runtime.countTokens(longText) <= context)
        longText += u"The meeting went over the plan for the next quarter once more. "_qs.repeated(200);
    try {
        runtime.prepareInput({{u"user"_qs, longText}}, {});
        FAIL() << "a prompt of " << runtime.countTokens(longText) << " tokens passed a context of " << context;
    } catch (const LlmRuntimeError& error) {
        EXPECT_EQ(error.kind(), LlmRuntimeError::Kind::promptTooLong);
    }
    // The runtime stays usable after the refusal.
    EXPECT_FALSE(greedyChat(runtime, {{u"user"_qs, u"Say hello."_qs}}, 16).text.isEmpty());
}

// Through the whole quick-answer path: the question, the engine, llama.cpp.
TEST(QuickAnswerOnARealModel, TheCapitalOfFranceIsParis)
{
    QM_REAL_LANGUAGE_MODEL(path, test::RealLanguageModelSize::large);
    MLXEngine engine(test::realEngineStandingInFor(path));
    SettingsKeys::assistantThinking.write(UserDefaults::standard(), false);

    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    SemanticSearch search({std::nullopt, nullptr, {}}, *coordinator);
    test::FakeAssistantPromptBuilding builder;
    LLMQuery::Services services;
    services.generate = [&engine](ChatRequest request, std::stop_token stop) {
        return engine.generateChat(std::move(request), std::move(stop));
    };
    services.search = &search;
    services.promptBuilding = [&builder] { return &builder; };
    services.builtinModelSetting = [] { return SettingsKeys::builtinLLMModelRaw.read(); };

    std::optional<LLMQuery::AskResult> result;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            result = LLMQuery::ask(u"What is the capital of France?"_qs, {}, std::nullopt, {}, services);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    const bool finished = test::pumpUntil([&] { return done.load(); }, std::chrono::minutes(10));
    worker.join();
    ASSERT_TRUE(finished);
    if (failure)
        std::rethrow_exception(failure);
    std::fprintf(stderr, "answer: %s\n", qPrintable(result->text));
    EXPECT_TRUE(result->text.contains(u"Paris"_qs)) << result->text.toStdString();
    EXPECT_FALSE(result->retrievalWasUsed);

    QFuture<void> drained = engine.shutdown();
    ASSERT_TRUE(test::pumpUntil([&] { return drained.isFinished(); }));
}

} // namespace
} // namespace qm
