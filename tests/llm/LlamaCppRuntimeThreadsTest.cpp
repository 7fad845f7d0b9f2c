// SPDX-License-Identifier: GPL-3.0-or-later
// The language model's thread counts: what the processors did before a
// request sets the first guess, and timed steps move it.
#include "LlamaCppRuntimeFixture.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/LlamaCppTokenizer.h"
#include "llm/TinyGgufModel.h"
#include "platform/FreeProcessors.h"
#include "platform/PhysicalCores.h"
#include "support/ProcessorTicks.h"
#include "support/ThreadProcessors.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace qm {
namespace {

using LlamaCppRuntimeThreadsTest = test::LlamaCppRuntimeFixture;

TEST_F(LlamaCppRuntimeThreadsTest, WithoutAThreadCountEachGenerationTakesTheFreeProcessorsAndAnswersAlike)
{
    const QString model = chatMlModel();
    LlamaCppRuntime chooser;
    LlmGenerationParameters greedy;
    greedy.temperature = 0.0f;
    greedy.maxTokens = 8;
    const auto answer = [&](LlamaCppRuntime& one) {
        one.load(model, {});
        QStringList pieces;
        std::atomic<bool> stop{false};
        one.generate(one.prepareInput(chat(u"hello"_qs), {{u"enable_thinking"_qs, false}}), greedy,
                     [&](const QString& piece) { pieces << piece; }, stop);
        return pieces;
    };
    EXPECT_EQ(answer(chooser), answer(runtime));
    EXPECT_EQ(runtime.threadsInUse(), 2);
    EXPECT_GE(chooser.threadsInUse(), 1);
    EXPECT_LE(chooser.threadsInUse(), chooser.threads());
}

// Without a count, the tokens of one generation move between thread counts
// as their steps are timed (here after every step, two of a pool of four
// free), and the answer is the one a fixed count gives; a fixed count stays.
TEST_F(LlamaCppRuntimeThreadsTest, TimedStepsMoveTheThreadCountWithinAGenerationAndAFixedCountStays)
{
    const QString model = chatMlModel();
    // Two of this process's processors busy, the others idle.
    auto twoFree =
        test::processorTicks([](int place) { return place >= 2 ? test::TickShare{100, 0} : test::TickShare{}; });
    MeasuredThreadCount::Settings everyStep;
    everyStep.shortestTiming = std::chrono::milliseconds(0);
    everyStep.fewestSteps = 1;
    everyStep.clearGain = 1e9; // no move is kept: the look returns to the guess
    LlamaCppRuntime measured(4, LlamaCppRuntime::maximumContextTokens,
                             std::make_unique<FreeProcessors>(4, twoFree, std::chrono::milliseconds(0)), everyStep);
    LlmGenerationParameters greedy;
    greedy.temperature = 0.0f;
    greedy.maxTokens = 24;
    // The thread count and the pool size of each generated token.
    using Counts = std::set<std::pair<int, int>>;
    const auto answer = [&](LlamaCppRuntime& one, Counts& counts) {
        one.load(model, {});
        QStringList pieces;
        std::atomic<bool> stop{false};
        one.generate(one.prepareInput(chat(u"hello"_qs), {{u"enable_thinking"_qs, false}}), greedy,
                     [&](const QString& piece) {
                         pieces << piece;
                         counts.insert({one.threadsInUse(), one.tokenPoolThreads()});
                     },
                     stop);
        return pieces;
    };
    Counts measuredCounts;
    Counts fixedCounts;
    const QStringList fixedAnswer = answer(runtime, fixedCounts);
    EXPECT_EQ(answer(measured, measuredCounts), fixedAnswer);
    EXPECT_EQ(fixedCounts, (Counts{{2, 2}}));
    // Two free, unless this process's quota allows one. The tokens are timed
    // at the guess and one fewer, never more, and the fewer on the guess's
    // pool, whose spare thread waits those steps out.
    const int guess = quotaCpus(ownCpuMax()) == 1 ? 1 : 2;
    EXPECT_EQ(measuredCounts, (guess == 2 ? Counts{{1, 2}, {2, 2}} : Counts{{1, 1}}));
    EXPECT_EQ(measured.threadsInUse(), guess);
    EXPECT_EQ(measured.tokenPoolThreads(), guess);
}

// The first guess from what the processors did before the request: where
// every one is taken, a prompt starts on every thread of the pool and the
// generated tokens on one, which no look takes above one; where niced
// programs fill every processor with a little at nice 0 beside them, the
// free count says three of four (0.72 free each), but each is open to a
// thread, and the generation starts on all four.
TEST_F(LlamaCppRuntimeThreadsTest, TheFirstGuessFollowsTheProcessorsOpenToAThread)
{
    if (quotaCpus(ownCpuMax()) > 0 && quotaCpus(ownCpuMax()) < 4)
        GTEST_SKIP() << "this process's quota allows fewer than four processors";
    if (affinityCpus().size() < 4)
        GTEST_SKIP() << "fewer than four processors";
    struct Case {
        const char* name;
        std::function<test::TickShare(int)> share;
        int firstTokens; // the threads of the first generated token
        int mostTokens;  // and the most any token computed on
    };
    const std::vector<Case> cases = {
        {"every processor taken", test::taken, 1, 1},
        {"niced programs on four",
         [](int place) { return place < 4 ? test::TickShare{20, 80} : test::TickShare{100, 0}; }, 4, 4},
    };
    MeasuredThreadCount::Settings everyStep;
    everyStep.shortestTiming = std::chrono::milliseconds(0);
    everyStep.fewestSteps = 1;
    everyStep.clearGain = 1e9;
    for (const Case& c : cases) {
        LlamaCppRuntime chooser(4, LlamaCppRuntime::maximumContextTokens,
                                std::make_unique<FreeProcessors>(4, test::processorTicks(c.share),
                                                                 std::chrono::milliseconds(0)),
                                everyStep);
        chooser.load(chatMlModel(), {});
        LlmGenerationParameters greedy;
        greedy.temperature = 0.0f;
        greedy.maxTokens = 16;
        std::vector<int> tokenCounts;
        std::set<int> batchCounts;
        std::atomic<bool> stop{false};
        chooser.generate(chooser.prepareInput(chat(u"hello"_qs), {{u"enable_thinking"_qs, false}}), greedy,
                         [&](const QString&) {
                             tokenCounts.push_back(chooser.threadsInUse());
                             batchCounts.insert(chooser.batchThreadsInUse());
                         },
                         stop);
        ASSERT_FALSE(tokenCounts.empty()) << c.name;
        EXPECT_EQ(tokenCounts.front(), c.firstTokens) << c.name;
        EXPECT_EQ(*std::max_element(tokenCounts.begin(), tokenCounts.end()), c.mostTokens) << c.name;
        // The prompt is one micro-batch: its first step, untimed, leaves the count.
        EXPECT_EQ(batchCounts, std::set<int>{4}) << c.name;
    }
}

// A context made larger during a generation computes on the threads that
// generation was given, not on the whole pool: here one processor of the
// pool's four is free, and the answer's budget makes the context grow.
TEST_F(LlamaCppRuntimeThreadsTest, AGrownContextKeepsTheGenerationsThreadCount)
{
    // Only the first processor this process may use is idle.
    auto oneIdleProcessor =
        test::processorTicks([](int place) { return place > 0 ? test::TickShare{100, 0} : test::TickShare{}; });
    LlamaCppRuntime grown(4, LlamaCppRuntime::maximumContextTokens,
                          std::make_unique<FreeProcessors>(4, oneIdleProcessor, std::chrono::milliseconds(0)));
    test::TinyGgufOptions options{QString::fromUtf8(test::chatMlTemplate)};
    options.contextLength = LlamaCppRuntime::maximumContextTokens;
    grown.load(writeModel(u"threads.gguf"_qs, options), {});
    ASSERT_EQ(grown.contextCells(), LlamaCppRuntime::initialContextTokens);
    LlmGenerationParameters budget;
    budget.temperature = 0.0f;
    budget.maxTokens = 2 * LlamaCppRuntime::initialContextTokens;
    std::atomic<bool> stop{false};
    int pieces = 0;
    grown.generate(grown.prepareInput(chat(u"hello"_qs), {}), budget, [&](const QString&) {
        // A few pieces show the answer runs; the context grew before the first.
        if (++pieces == 4)
            stop = true;
    }, stop);
    EXPECT_GT(grown.contextCells(), LlamaCppRuntime::initialContextTokens);
    EXPECT_EQ(grown.threadsInUse(), 1);
}

// A pool with a thread for every processor the generating thread may use
// (narrowed to three here) pins one to each, and that thread gets its
// processors back from ggml, which pins it to the processor left while it
// computes; a smaller pool is left where the kernel places it.
TEST_F(LlamaCppRuntimeThreadsTest, APoolWithAThreadForEveryProcessorPinsOneToEachAndTheCallerGetsItsOwnBack)
{
    constexpr int processors = 3;
    if (affinityCpus().size() < processors)
        GTEST_SKIP() << "needs three processors";
    const QString model = chatMlModel();
    LlmGenerationParameters greedy;
    greedy.temperature = 0.0f;
    greedy.maxTokens = 4;
    for (const int threads : {processors, processors - 1}) {
        SCOPED_TRACE(threads);
        LlamaCppRuntime fixed(threads);
        const std::map<QString, QString> before = test::threadProcessors();
        QSet<int> allowed;
        bool kept = false;
        // The pools are made as the model loads, on the thread that loads it.
        std::thread([&] {
            allowed = test::narrowThisThread(processors);
            fixed.load(model, {});
            const cpu_set_t mine = test::processorsOfThisThread();
            std::atomic<bool> stop{false};
            fixed.generate(fixed.prepareInput(chat(u"hello"_qs), {}), greedy, {}, stop);
            const cpu_set_t after = test::processorsOfThisThread();
            kept = CPU_EQUAL(&mine, &after);
        }).join();
        ASSERT_EQ(allowed.size(), processors);
        EXPECT_TRUE(kept) << "the generating thread was left pinned";
        // The pool's threads sleep until the runtime ends; a process's first
        // load may start a thread of its own beside them.
        const std::vector<QString> started = test::startedSince(before, test::threadProcessors());
        ASSERT_GE(started.size(), std::size_t(threads - 1));
        std::multiset<int> pinned;
        for (const QString& list : started) {
            if (test::onlyProcessor(list) >= 0)
                pinned.insert(test::onlyProcessor(list));
        }
        if (threads == processors) {
            EXPECT_EQ(pinned.size(), std::size_t(threads - 1)) << "not one thread to each processor";
            EXPECT_EQ(std::set<int>(pinned.begin(), pinned.end()).size(), pinned.size()) << "two on one processor";
            for (int processor : pinned)
                EXPECT_TRUE(allowed.contains(processor)) << processor;
        } else {
            EXPECT_TRUE(pinned.empty()) << "a smaller pool was pinned";
        }
    }
}

} // namespace
} // namespace qm
