// SPDX-License-Identifier: GPL-3.0-or-later
// The key-value cache on a real chat model (SmolLM2-1.7B quantized: the
// cache's work does not depend on how well the model follows a prompt, and
// the stage's time keeps SmolLM3-3B for the roads that do): the second turn
// of a chat takes the first turn's tokens from the cache and answers sooner
// than the same input on a fresh runtime, with the same answer. The second
// turn's budget needs more than the first 4,096 cells, so its context grows
// and carries the first turn's keys and values; the fresh runtime, held to
// 4,096, never grows. Time to first token and tokens per second are printed.
#include "llm/LlamaCppRuntime.h"
#include "support/models/PinnedLanguageModel.h"
#include "support/models/RealLanguageModel.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

namespace qm {
namespace {

struct Timed {
    QString text;
    qint64 firstTokenMs = 0;
    int tokens = 0;
    qint64 totalMs = 0;
};

// At most 48 pieces, whatever the budget: the stop flag ends the answer there.
Timed timedGeneration(LlamaCppRuntime& runtime, const std::vector<LlmChatMessage>& chat, int budget = 48)
{
    LlmGenerationParameters greedy;
    greedy.temperature = 0.0f;
    greedy.maxTokens = budget;
    const std::vector<LlmToken> input = runtime.prepareInput(chat, {{u"enable_thinking"_qs, false}});
    std::atomic<bool> stop{false};
    Timed timed;
    QElapsedTimer timer;
    timer.start();
    runtime.generate(input, greedy, [&](const QString& piece) {
        if (timed.tokens++ == 0)
            timed.firstTokenMs = timer.elapsed();
        timed.text += piece;
        if (timed.tokens == 48)
            stop = true;
    }, stop);
    timed.totalMs = timer.elapsed();
    return timed;
}

double tokensPerSecond(const Timed& timed)
{
    const qint64 decoding = timed.totalMs - timed.firstTokenMs;
    return timed.tokens > 1 && decoding > 0 ? 1000.0 * (timed.tokens - 1) / double(decoding) : 0.0;
}

TEST(ChatCacheOnARealModel, TheNextTurnReusesTheCacheAndAnswersAsAFreshRuntime)
{
    QM_REAL_LANGUAGE_MODEL(path, test::RealLanguageModelSize::large);
    const QString instructions =
        u"You are the notes assistant of a small team. Answer in one or two short sentences. "_qs
        + u"The team's facts: the launch is on Friday the 20th; QA signs off on Wednesday; Priya writes the release "
          u"notes; the agency gets the screenshots by Monday; the help articles are rewritten by Thursday. "_qs
              .repeated(6);
    std::vector<LlmChatMessage> chat{{u"system"_qs, instructions}, {u"user"_qs, u"When is the launch?"_qs}};

    LlamaCppRuntime runtime(test::realModelThreads());
    runtime.load(path, {});
    const Timed first = timedGeneration(runtime, chat);
    ASSERT_EQ(runtime.contextCells(), LlamaCppRuntime::initialContextTokens);
    chat.push_back({u"assistant"_qs, first.text});
    chat.push_back({u"user"_qs, u"Who writes the release notes?"_qs});
    const Timed second = timedGeneration(runtime, chat, LlamaCppRuntime::initialContextTokens);
    const int reused = runtime.reusedPromptTokens();
    const int inputTokens = int(runtime.prepareInput(chat, {{u"enable_thinking"_qs, false}}).size());
    EXPECT_GT(runtime.contextCells(), LlamaCppRuntime::initialContextTokens);
    runtime.unload();

    LlamaCppRuntime fresh(test::realModelThreads(), 4096);
    fresh.load(path, {});
    const Timed cold = timedGeneration(fresh, chat, LlamaCppRuntime::initialContextTokens);

    std::fprintf(stderr,
                 "first turn: first token after %lld ms, %.1f tokens/s: %s\n"
                 "second turn, %d of %d prompt tokens from the cache: first token after %lld ms, %.1f tokens/s: %s\n"
                 "the same turn on a fresh runtime: first token after %lld ms, %.1f tokens/s\n",
                 static_cast<long long>(first.firstTokenMs), tokensPerSecond(first), qPrintable(first.text), reused,
                 inputTokens, static_cast<long long>(second.firstTokenMs), tokensPerSecond(second),
                 qPrintable(second.text), static_cast<long long>(cold.firstTokenMs), tokensPerSecond(cold));
    EXPECT_GT(reused, inputTokens / 2);
    EXPECT_LT(second.firstTokenMs, cold.firstTokenMs);
    EXPECT_EQ(second.text, cold.text);
}

} // namespace
} // namespace qm
