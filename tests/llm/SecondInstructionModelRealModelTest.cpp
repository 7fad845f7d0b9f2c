// SPDX-License-Identifier: GPL-3.0-or-later
// The second instruction model as the real-model tests make it: Granite 3.3
// 2B Instruct's published shards turned into GGUF and quantized. The file
// carries the granite architecture's multipliers as the model's
// configuration gives them (llama.cpp reads three of them as optional, so a
// misnamed key would load and answer badly rather than fail), GPT-2's
// pre-tokenizer, tied embeddings and the model's own chat template; and the
// application's runtime loads it and answers simple questions sensibly.
#include "llm/LlamaCppRuntime.h"
#include "support/TestPaths.h"
#include "support/models/GreedyChat.h"
#include "support/models/PinnedLanguageModel.h"
#include "support/models/RealLanguageModel.h"
#include "support/models/RealModelPins.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gguf.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace qm {
namespace {

struct GgufFree {
    void operator()(gguf_context* context) const { gguf_free(context); }
};

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SecondInstructionModel, CarriesGranitesMultipliersTokenizerAndChatTemplate)
{
    QM_REAL_LANGUAGE_MODEL(path, test::RealLanguageModelSize::secondInstruction);
    QM_REAL_MODEL(configPath, test::pins::granite33().config);
    const QJsonObject config = QJsonDocument::fromJson(contentsOf(configPath)).object();
    ASSERT_FALSE(config.isEmpty());

    const std::unique_ptr<gguf_context, GgufFree> file(
        gguf_init_from_file(QFile::encodeName(path).constData(), {/*no_alloc=*/true, /*ctx=*/nullptr}));
    ASSERT_TRUE(file);
    const auto text = [&](const char* key) {
        const std::int64_t id = gguf_find_key(file.get(), key);
        return id < 0 ? QString() : QString::fromUtf8(gguf_get_val_str(file.get(), id));
    };
    EXPECT_EQ(text("general.architecture"), u"granite"_qs);
    EXPECT_EQ(text("tokenizer.ggml.pre"), u"gpt-2"_qs);

    const std::pair<const char*, const char*> multipliers[] = {{"granite.embedding_scale", "embedding_multiplier"},
                                                               {"granite.residual_scale", "residual_multiplier"},
                                                               {"granite.attention.scale", "attention_multiplier"},
                                                               {"granite.logit_scale", "logits_scaling"}};
    for (const auto& [key, setting] : multipliers) {
        const std::int64_t id = gguf_find_key(file.get(), key);
        ASSERT_GE(id, 0) << key;
        EXPECT_FLOAT_EQ(gguf_get_val_f32(file.get(), id), float(config.value(QLatin1String(setting)).toDouble()))
            << key;
    }
    // The output projection is the input embedding's (tied), which llama.cpp
    // takes when the file has no output tensor of its own.
    EXPECT_GE(gguf_find_tensor(file.get(), "token_embd.weight"), 0);
    EXPECT_LT(gguf_find_tensor(file.get(), "output.weight"), 0);

    const QString fixture = test::sourceDirectory() + u"/tests/llm/fixtures/chat-templates/granite-3.3-2b-instruct.jinja"_qs;
    const QByteArray expected = contentsOf(fixture);
    ASSERT_FALSE(expected.isEmpty()) << fixture.toStdString();
    EXPECT_EQ(text("tokenizer.chat_template").toUtf8(), expected);
}

TEST(SecondInstructionModel, AnswersSimpleQuestionsGreedily)
{
    QM_REAL_LANGUAGE_MODEL(path, test::RealLanguageModelSize::secondInstruction);
    LlamaCppRuntime runtime(test::realModelThreads(), 2048);
    runtime.load(path, {});
    struct Question {
        QString text;
        QString answer;
    };
    // The sum's numbers are split as the model was trained to read them
    // (GPT-2's pattern keeps a run of digits together).
    const Question questions[] = {
        {u"What is the capital of France? Answer in one short sentence."_qs, u"Paris"_qs},
        {u"What is 17 plus 25? Answer with the number only."_qs, u"42"_qs},
    };
    for (const Question& question : questions) {
        const test::GreedyChatReply reply = test::greedyChat(runtime, {{u"user"_qs, question.text}}, 48);
        std::fprintf(stderr, "%s -> %s\n", qPrintable(question.text), qPrintable(reply.text));
        EXPECT_EQ(reply.reason, LlmStopReason::endOfTurn) << reply.text.toStdString();
        EXPECT_TRUE(reply.text.contains(question.answer)) << reply.text.toStdString();
        // No marker of the chat template's own is written as text.
        EXPECT_FALSE(reply.text.contains(u"<|"_qs)) << reply.text.toStdString();
    }
}

} // namespace
} // namespace qm
