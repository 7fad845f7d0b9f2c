// SPDX-License-Identifier: GPL-3.0-or-later
#include "LlamaCppRuntimeFixture.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/LlamaCppTokenizer.h"
#include "llm/LlmRuntimeError.h"
#include "llm/TinyGgufModel.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace qm {
namespace {

using Kind = LlmRuntimeError::Kind;

class LlamaCppRuntimeTest : public test::LlamaCppRuntimeFixture {
protected:
    static Kind failureOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const LlmRuntimeError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "no LlmRuntimeError";
        return Kind::generationFailed;
    }
};

TEST_F(LlamaCppRuntimeTest, LoadsTheFileAndTokenisesBothWays)
{
    std::vector<float> fractions;
    runtime.load(chatMlModel(), [&](float fraction) {
        fractions.push_back(fraction);
        return true;
    });
    ASSERT_TRUE(runtime.isLoaded());
    EXPECT_FALSE(fractions.empty());
    EXPECT_FLOAT_EQ(fractions.back(), 1.0f);
    EXPECT_EQ(runtime.contextTokens(), 256); // the trained context, under the 32,768 ceiling
    EXPECT_GT(runtime.footprintBytes(), 0u);

    const Tokenizer& tokenizer = runtime.tokenizer();
    const QString text = u"hello world, the capital of France is Paris"_qs;
    const std::vector<LlmToken> tokens = tokenizer.encode(text, false);
    EXPECT_EQ(tokenizer.decode(tokens, true), text);
    // Counting leaves the beginning-of-sequence token out.
    EXPECT_EQ(runtime.countTokens(text) + 1, static_cast<int>(tokenizer.encode(text, true).size()));
    EXPECT_EQ(tokenizer.tokenToId(u"<|im_end|>"_qs), 4);
    EXPECT_EQ(tokenizer.idToToken(4), u"<|im_end|>"_qs);
    EXPECT_EQ(tokenizer.idToToken(100000), std::nullopt);
    EXPECT_EQ(tokenizer.beginningOfSequenceToken(), 1);
    EXPECT_EQ(tokenizer.endOfSequenceToken(), 2);
    EXPECT_EQ(tokenizer.unknownToken(), 0);
    // Special tokens in a text are parsed as themselves, and a decode that
    // keeps them writes them back.
    const std::vector<LlmToken> special = tokenizer.encode(u"<|im_start|>hello"_qs, false);
    ASSERT_FALSE(special.empty());
    EXPECT_EQ(special.front(), 3);
    EXPECT_EQ(tokenizer.decode(special, false), u"<|im_start|> hello"_qs);
}

TEST_F(LlamaCppRuntimeTest, GeneratesPiecesUpToTheBoundAndStopsWithinOneToken)
{
    runtime.load(chatMlModel(), {});
    const std::vector<LlmToken> input = runtime.prepareInput(chat(u"hello"_qs), {{u"enable_thinking"_qs, false}});
    LlmGenerationParameters greedy;
    greedy.temperature = 0.0f;
    greedy.maxTokens = 16;
    std::atomic<bool> stop{false};

    QStringList pieces;
    EXPECT_EQ(runtime.generate(input, greedy, [&](const QString& piece) { pieces << piece; }, stop),
              LlmStopReason::length);
    ASSERT_EQ(pieces.size(), 16);
    for (const QString& piece : pieces)
        EXPECT_FALSE(piece.isEmpty());

    // Greedy decoding repeats itself exactly (the same input again comes from
    // the cache but for its last token).
    QStringList again;
    runtime.generate(input, greedy, [&](const QString& piece) { again << piece; }, stop);
    EXPECT_EQ(again, pieces);

    // The stop flag, set while the third piece is handled, ends the run before
    // a fourth.
    QStringList cut;
    greedy.maxTokens.reset();
    EXPECT_EQ(runtime.generate(input, greedy,
                               [&](const QString& piece) {
                                   cut << piece;
                                   if (cut.size() == 3)
                                       stop = true;
                               },
                               stop),
              LlmStopReason::cancelled);
    EXPECT_EQ(cut, pieces.mid(0, 3));

    // Without a bound the context is the limit, reported as length.
    stop = false;
    int count = 0;
    EXPECT_EQ(runtime.generate(input, greedy, [&](const QString&) { ++count; }, stop), LlmStopReason::length);
    EXPECT_EQ(count, runtime.contextTokens() - static_cast<int>(input.size()));
}

// Each input's pieces from a runtime that has run nothing before it: greedy,
// or sampled at `temperature` from the seed `sampleSeed`.
constexpr std::uint32_t sampleSeed = 11;
QStringList freshPieces(const QString& model, const std::vector<LlmToken>& input, int bound, float temperature = 0.0f,
                        int threads = 2)
{
    LlamaCppRuntime fresh{threads};
    fresh.load(model, {});
    LlmGenerationParameters parameters;
    parameters.temperature = temperature;
    parameters.seed = sampleSeed;
    parameters.maxTokens = bound;
    std::atomic<bool> stop{false};
    QStringList pieces;
    fresh.generate(input, parameters, [&](const QString& piece) { pieces << piece; }, stop);
    EXPECT_EQ(fresh.reusedPromptTokens(), 0);
    return pieces;
}

TEST_F(LlamaCppRuntimeTest, TheNextTurnOfAChatReusesTheCacheAndAnswersAsAFreshRuntime)
{
    const QString model = chatMlModel();
    runtime.load(model, {});
    LlmGenerationParameters greedy;
    greedy.temperature = 0.0f;
    greedy.maxTokens = 12;
    std::atomic<bool> stop{false};
    const QVariantMap off{{u"enable_thinking"_qs, false}};

    const std::vector<LlmToken> first = runtime.prepareInput(chat(u"hello"_qs), off);
    QString reply;
    runtime.generate(first, greedy, [&](const QString& piece) { reply += piece; }, stop);
    EXPECT_EQ(runtime.reusedPromptTokens(), 0);

    std::vector<LlmChatMessage> nextTurn = chat(u"hello"_qs);
    nextTurn.push_back({u"assistant"_qs, reply});
    nextTurn.push_back({u"user"_qs, u"the capital of France"_qs});
    std::vector<LlmChatMessage> otherInstructions = nextTurn;
    otherInstructions.front().content = u"You are long."_qs;
    const std::vector<LlmToken> next = runtime.prepareInput(nextTurn, off);
    const std::vector<LlmToken> other = runtime.prepareInput(otherInstructions, off);
    const auto commonPrefix = [](const std::vector<LlmToken>& a, const std::vector<LlmToken>& b) {
        return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    };
    // The template writes the generation prompt's empty think block only
    // after the last turn, so the next turn shares the first up to it.
    const std::size_t firstTurn = commonPrefix(first, next);
    ASSERT_GT(firstTurn, first.size() / 2);
    const std::size_t common = commonPrefix(other, next);
    ASSERT_LT(common, other.size() / 2);

    struct Turn {
        const char* name;
        const std::vector<LlmToken>& input;
        bool stoppedRunBefore; // a run of the same input, stopped after its second piece
        std::size_t leastReused;
        std::size_t mostReused;
    };
    const std::vector<Turn> turns = {
        {"the next turn: the first turn's input comes from the cache", next, false, firstTurn, next.size() - 1},
        {"the same input again: all but its last token", next, false, next.size() - 1, next.size() - 1},
        {"other instructions: only the template's opening", other, false, common, common},
        {"after a stopped run", next, true, next.size() - 1, next.size() - 1},
    };
    for (const Turn& turn : turns) {
        if (turn.stoppedRunBefore) {
            int seen = 0;
            EXPECT_EQ(runtime.generate(turn.input, greedy, [&](const QString&) {
                if (++seen == 2)
                    stop = true;
            }, stop), LlmStopReason::cancelled);
            stop = false;
        }
        QStringList pieces;
        runtime.generate(turn.input, greedy, [&](const QString& piece) { pieces << piece; }, stop);
        const auto reused = static_cast<std::size_t>(runtime.reusedPromptTokens());
        EXPECT_GE(reused, turn.leastReused) << turn.name;
        EXPECT_LE(reused, turn.mostReused) << turn.name;
        EXPECT_EQ(pieces, freshPieces(model, turn.input, 12)) << turn.name;
    }
}

// A chat whose user turn repeats one word `words` times.
std::vector<LlmChatMessage> longChat(int words)
{
    return {{u"system"_qs, u"You are brief."_qs}, {u"user"_qs, u"hello "_qs.repeated(words).trimmed()}};
}

// The input of the longest such chat within `tokens`.
std::vector<LlmToken> longInput(const LlamaCppRuntime& runtime, int tokens)
{
    const auto size = [&](int words) { return static_cast<int>(runtime.prepareInput(longChat(words), {}).size()); };
    const int perWord = size(2) - size(1);
    return runtime.prepareInput(longChat(1 + (tokens - size(1)) / perWord), {});
}

// A model trained on 32,768 tokens: the context starts at 4,096 cells and
// grows to what a request needs. Every answer is the one a runtime gives that
// has run nothing before it (grown as far, or smaller when the answer fits),
// and a turn after a growth still takes the earlier turn's tokens from the
// cache.
TEST_F(LlamaCppRuntimeTest, TheContextGrowsToTheRequestAndKeepsTheCache)
{
    test::TinyGgufOptions options{QString::fromUtf8(test::chatMlTemplate)};
    options.contextLength = LlamaCppRuntime::maximumContextTokens;
    const QString model = writeModel(u"long.gguf"_qs, options);
    // One thread: ggml's threads meet at barriers they spin on, and on a
    // loaded machine a second thread that is not scheduled turns each of
    // this test's thousands of steps into a wait for the scheduler (1 s
    // alone, 84 s with two threads on one core). What is checked here (the
    // cells, the cache, the answers) does not depend on the thread count.
    LlamaCppRuntime oneThread{1};
    oneThread.load(model, {});
    ASSERT_EQ(oneThread.contextTokens(), LlamaCppRuntime::maximumContextTokens);
    ASSERT_EQ(oneThread.contextCells(), LlamaCppRuntime::initialContextTokens);
    const std::vector<LlmToken> small = oneThread.prepareInput(chat(u"hello"_qs), {});
    // A prompt some 40 tokens short of the first cells: its answer reaches their end.
    const std::vector<LlmToken> first = longInput(oneThread, LlamaCppRuntime::initialContextTokens - 40);
    ASSERT_GT(first.size() + 100, 4096u);
    // The next turn: the first one's input, an answer and a question.
    std::vector<LlmToken> next = first;
    const std::vector<LlmToken> more = oneThread.prepareInput(chat(u"the plan"_qs), {});
    next.insert(next.end(), more.begin(), more.end());

    struct Request {
        const char* name;
        const std::vector<LlmToken>& input;
        std::optional<int> bound;
        int stopAfter; // pieces after which the stop flag is set; 0 for never
        int cellsAfter;
        std::size_t leastReused;
    };
    const std::vector<Request> requests = {
        {"a small request stays in the first cells", small, 16, 0, 4096, 0},
        {"an unbounded answer grows as it reaches the end", first, std::nullopt, 100, 8192, 0},
        {"the next turn, whose budget needs more cells, keeps the first turn's tokens", next, 12000, 24, 16384,
         first.size()},
        {"a turn after the growth reuses the cache", next, 24, 0, 16384, next.size() - 1},
    };
    std::atomic<bool> stop{false};
    for (const Request& request : requests) {
        // Sampled: a token drawn from the whole distribution changes with
        // any change of the context, where the most likely one may not.
        LlmGenerationParameters sampled;
        sampled.temperature = 1.0f;
        sampled.seed = sampleSeed;
        sampled.maxTokens = request.bound;
        QStringList pieces;
        stop = false;
        oneThread.generate(request.input, sampled, [&](const QString& piece) {
            pieces << piece;
            if (pieces.size() == request.stopAfter)
                stop = true;
        }, stop);
        const int expected = request.stopAfter ? request.stopAfter : *request.bound;
        EXPECT_EQ(oneThread.contextCells(), request.cellsAfter) << request.name;
        EXPECT_GE(static_cast<std::size_t>(oneThread.reusedPromptTokens()), request.leastReused) << request.name;
        ASSERT_EQ(pieces.size(), expected) << request.name;
        EXPECT_EQ(pieces, freshPieces(model, request.input, expected, sampled.temperature, 1)) << request.name;
    }
}

// Past the limit a request fails as it always has: a prompt that fills the
// context is refused whole, and an answer stops with the context's length,
// the context grown only as far as the limit.
TEST_F(LlamaCppRuntimeTest, ARequestPastTheLimitFailsOrStopsAtIt)
{
    test::TinyGgufOptions options{QString::fromUtf8(test::chatMlTemplate)};
    options.contextLength = LlamaCppRuntime::maximumContextTokens;
    LlamaCppRuntime limited{2, 6000};
    limited.load(writeModel(u"long.gguf"_qs, options), {});
    ASSERT_EQ(limited.contextTokens(), 6144); // llama.cpp's multiple of 256 cells
    EXPECT_EQ(failureOf([&] { limited.prepareInput(longChat(1100), {}); }), Kind::promptTooLong);
    std::atomic<bool> stop{false};
    const std::vector<LlmToken> tooLong(6144, 270);
    EXPECT_EQ(failureOf([&] { limited.generate(tooLong, {}, {}, stop); }), Kind::promptTooLong);
    EXPECT_EQ(limited.contextCells(), LlamaCppRuntime::initialContextTokens);

    const std::vector<LlmToken> input = longInput(limited, 6100);
    for (const std::optional<int> bound : {std::optional<int>(), std::optional<int>(1'000'000)}) {
        LlmGenerationParameters greedy;
        greedy.temperature = 0.0f;
        greedy.maxTokens = bound;
        int count = 0;
        EXPECT_EQ(limited.generate(input, greedy, [&](const QString&) { ++count; }, stop), LlmStopReason::length);
        EXPECT_EQ(count, 6144 - static_cast<int>(input.size())) << bound.value_or(0);
        EXPECT_EQ(limited.contextCells(), 6144);
    }
}

TEST_F(LlamaCppRuntimeTest, SamplingWithTemperatureRunsThroughTheSameLoop)
{
    runtime.load(chatMlModel(), {});
    LlmGenerationParameters sampled;
    sampled.temperature = 0.6f;
    sampled.seed = 7;
    sampled.maxTokens = 8;
    std::atomic<bool> stop{false};
    int count = 0;
    EXPECT_EQ(runtime.generate(runtime.prepareInput(chat(u"hello"_qs), {}), sampled, [&](const QString&) { ++count; },
                               stop),
              LlmStopReason::length);
    EXPECT_EQ(count, 8);
}

// The tiny model never ends its turn on its own; held to a grammar it writes
// only what the grammar allows and ends where the grammar ends, greedy or
// sampled. A grammar llama.cpp cannot parse fails the generation.
TEST_F(LlamaCppRuntimeTest, AGrammarHoldsTheAnswerToItsShapeAndEndsIt)
{
    runtime.load(chatMlModel(), {});
    const std::vector<LlmToken> input = runtime.prepareInput(chat(u"hello"_qs), {});
    std::atomic<bool> stop{false};
    for (const float temperature : {0.0f, 0.8f}) {
        LlmGenerationParameters shaped;
        shaped.temperature = temperature;
        shaped.seed = 3;
        shaped.maxTokens = 40;
        shaped.grammar = R"(root ::= " summary" " of" (" the" | " next") " plan" [a-z]?)";
        QString answer;
        EXPECT_EQ(runtime.generate(input, shaped, [&](const QString& piece) { answer += piece; }, stop),
                  LlmStopReason::endOfTurn)
            << answer.toStdString();
        EXPECT_TRUE(QRegularExpression(u"^ summary of (the|next) plan[a-z]?$"_qs).match(answer).hasMatch())
            << temperature << ": " << answer.toStdString();
    }
    LlmGenerationParameters broken;
    broken.temperature = 0.0f;
    broken.grammar = "root ::= (";
    EXPECT_EQ(failureOf([&] { runtime.generate(input, broken, {}, stop); }), Kind::generationFailed);
}

TEST_F(LlamaCppRuntimeTest, TemplateFailuresAreTheRuntimesOwn)
{
    runtime.load(writeModel(u"plain.gguf"_qs, {}), {});
    EXPECT_EQ(failureOf([&] { runtime.prepareInput(chat(u"hello"_qs), {}); }), Kind::missingChatTemplate);

    runtime.load(writeModel(u"odd.gguf"_qs, {u"{% for message in messages %}"_qs}), {});
    EXPECT_EQ(failureOf([&] { runtime.prepareInput(chat(u"hello"_qs), {}); }), Kind::unknownChatTemplate);
}

TEST_F(LlamaCppRuntimeTest, APromptLongerThanTheContextFailsWhole)
{
    runtime.load(chatMlModel(), {});
    QStringList words;
    for (int i = 0; i < 300; ++i)
        words << u"hello"_qs;
    try {
        runtime.prepareInput(chat(words.join(u' ')), {});
        FAIL() << "an over-long prompt was accepted";
    } catch (const LlmRuntimeError& error) {
        EXPECT_EQ(error.kind(), Kind::promptTooLong);
        EXPECT_EQ(error.message(), u"The text is too long for the local AI model."_qs);
    }
    // Handed to generate directly, the same input is refused rather than cut.
    std::vector<LlmToken> tooLong(static_cast<std::size_t>(runtime.contextTokens()), 270);
    std::atomic<bool> stop{false};
    EXPECT_EQ(failureOf([&] { runtime.generate(tooLong, {}, {}, stop); }), Kind::promptTooLong);
}

TEST_F(LlamaCppRuntimeTest, AFailedLoadLeavesNothingLoaded)
{
    const QString good = chatMlModel();
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString truncated = folder.filePath(u"truncated.gguf"_qs);
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();

    runtime.load(good, {});
    ASSERT_TRUE(runtime.isLoaded());
    EXPECT_EQ(failureOf([&] { runtime.load(truncated, {}); }), Kind::unreadableModel);
    EXPECT_FALSE(runtime.isLoaded());
    EXPECT_EQ(runtime.footprintBytes(), 0u);
    EXPECT_EQ(failureOf([&] { runtime.tokenizer(); }), Kind::notLoaded);

    // A load the progress callback cancels is not a damaged file.
    EXPECT_EQ(failureOf([&] { runtime.load(good, [](float) { return false; }); }), Kind::loadCancelled);
    EXPECT_FALSE(runtime.isLoaded());

    // And the runtime still loads a good file afterwards.
    runtime.load(good, {});
    EXPECT_TRUE(runtime.isLoaded());
    runtime.unload();
    EXPECT_FALSE(runtime.isLoaded());
    EXPECT_EQ(runtime.footprintBytes(), 0u);
    std::atomic<bool> stop{false};
    EXPECT_EQ(failureOf([&] { runtime.generate({1}, {}, {}, stop); }), Kind::notLoaded);
}

} // namespace
} // namespace qm
