// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlamaCppRuntime.h"
#include "llm/LlamaCppTokenizer.h"
#include "llm/LlmRuntimeError.h"
#include "llm/TinyGgufModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Kind = LlmRuntimeError::Kind;

class LlamaCppRuntimeTest : public ::testing::Test {
protected:
    QString writeModel(const QString& name, const test::TinyGgufOptions& options)
    {
        const QString path = folder.filePath(name);
        EXPECT_GT(test::writeTinyGgufModel(path, options), 0);
        return path;
    }
    QString chatMlModel() { return writeModel(u"chatml.gguf"_qs, {QString::fromUtf8(test::chatMlTemplate)}); }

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

    static std::vector<LlmChatMessage> chat(const QString& prompt)
    {
        return {{u"system"_qs, u"You are brief."_qs}, {u"user"_qs, prompt}};
    }

    QTemporaryDir folder;
    LlamaCppRuntime runtime{2};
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

    // Greedy decoding from a cleared cache repeats itself exactly.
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

TEST_F(LlamaCppRuntimeTest, RendersTheFilesOwnChatTemplate)
{
    struct Case {
        const char* name;
        const char* chatTemplate;
        QVariantMap context;
        QByteArray expectedEnd;
        bool closedThinkBlock;
    };
    const std::vector<Case> cases = {
        {"chatml", test::chatMlTemplate, {{u"enable_thinking"_qs, true}}, "<|im_start|>assistant\n", false},
        {"chatml, thinking off", test::chatMlTemplate, {{u"enable_thinking"_qs, false}}, LlamaCppTokenizer::closedThinkBlock,
         true},
        {"gemma, thinking off (its template reads no such variable)", test::gemmaTemplate,
         {{u"enable_thinking"_qs, false}, {u"reasoning_effort"_qs, u"low"_qs}}, "<start_of_turn>model\n", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        LlamaCppRuntime own{2};
        own.load(writeModel(u"model%1.gguf"_qs.arg(index++), {QString::fromUtf8(c.chatTemplate)}), {});
        const auto& tokenizer = dynamic_cast<const LlamaCppTokenizer&>(own.tokenizer());
        const QByteArray text = tokenizer.renderChat(chat(u"hello"_qs), c.context);
        EXPECT_TRUE(text.endsWith(c.expectedEnd)) << c.name << ": " << text.constData();
        EXPECT_EQ(text.contains("<think>"), c.closedThinkBlock) << c.name;
        EXPECT_TRUE(text.contains("hello")) << c.name;
        EXPECT_TRUE(text.contains("You are brief.")) << c.name;
    }
}

TEST_F(LlamaCppRuntimeTest, TemplateFailuresAreTheRuntimesOwn)
{
    runtime.load(writeModel(u"plain.gguf"_qs, {}), {});
    EXPECT_EQ(failureOf([&] { runtime.prepareInput(chat(u"hello"_qs), {}); }), Kind::missingChatTemplate);

    runtime.load(writeModel(u"odd.gguf"_qs, {u"{{ messages | tojson }}"_qs}), {});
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
