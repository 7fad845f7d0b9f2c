// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/TinyGgufModel.h"

#include <QFile>
#include <QFileInfo>

#include <ggml.h>
#include <gguf.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace qm::test {

namespace {

constexpr int embedding = 64;
constexpr int heads = 4;
constexpr int layers = 2;
constexpr int feedForward = 128;

// sentencepiece token types as llama.cpp reads them.
constexpr int32_t normalType = 1, unknownType = 2, controlType = 3, byteType = 6;

struct Vocabulary {
    std::vector<std::string> tokens;
    std::vector<float> scores;
    std::vector<int32_t> types;

    void add(std::string text, float score, int32_t type)
    {
        tokens.push_back(std::move(text));
        scores.push_back(score);
        types.push_back(type);
    }
};

Vocabulary vocabulary()
{
    Vocabulary v;
    v.add("<unk>", 0, unknownType);
    v.add("<s>", 0, controlType);
    v.add("</s>", 0, controlType);
    for (const char* control : {"<|im_start|>", "<|im_end|>", "<start_of_turn>", "<end_of_turn>"})
        v.add(control, 0, controlType);
    char byte[8];
    for (int value = 0; value < 256; ++value) {
        std::snprintf(byte, sizeof byte, "<0x%02X>", value);
        v.add(byte, 0, byteType);
    }
    v.add("\xE2\x96\x81", -1, normalType); // "▁", the space
    for (char letter = 'a'; letter <= 'z'; ++letter)
        v.add(std::string(1, letter), -2, normalType);
    for (const QString& word : tinyGgufWords())
        v.add(word.toStdString(), -0.5f, normalType);
    return v;
}

ggml_tensor* addTensor(ggml_context* context, gguf_context* file, const std::string& name, int64_t columns,
                       int64_t rows, std::mt19937& random, float scale)
{
    ggml_tensor* tensor = rows > 0 ? ggml_new_tensor_2d(context, GGML_TYPE_F32, columns, rows)
                                   : ggml_new_tensor_1d(context, GGML_TYPE_F32, columns);
    ggml_set_name(tensor, name.c_str());
    std::normal_distribution<float> normal(0.0f, scale);
    auto* data = static_cast<float*>(tensor->data);
    for (int64_t i = 0; i < ggml_nelements(tensor); ++i)
        data[i] = scale == 0.0f ? 1.0f : normal(random);
    gguf_add_tensor(file, tensor);
    return tensor;
}

// Row `row` of a 2-D float tensor.
float* rowOf(ggml_tensor* tensor, int64_t row)
{
    return static_cast<float*>(tensor->data) + row * tensor->ne[0];
}

} // namespace

QStringList tinyGgufWords()
{
    QStringList words;
    for (const char* word : {"hello", "world", "the", "capital", "of", "France", "is", "Paris", "meeting",
                             "notes", "summary", "and", "we", "agreed", "on", "plan", "next", "steps"})
        words << u"\u2581"_qs + QString::fromLatin1(word);
    return words;
}

qint64 writeTinyGgufModel(const QString& path, const TinyGgufOptions& options)
{
    const Vocabulary v = vocabulary();
    const auto vocabularySize = static_cast<int64_t>(v.tokens.size());

    gguf_context* file = gguf_init_empty();
    gguf_set_val_str(file, "general.architecture", "llama");
    gguf_set_val_str(file, "general.name", "tiny");
    gguf_set_val_u32(file, "llama.context_length", static_cast<uint32_t>(options.contextLength));
    gguf_set_val_u32(file, "llama.embedding_length", embedding);
    gguf_set_val_u32(file, "llama.block_count", layers);
    gguf_set_val_u32(file, "llama.feed_forward_length", feedForward);
    gguf_set_val_u32(file, "llama.attention.head_count", heads);
    gguf_set_val_u32(file, "llama.attention.head_count_kv", heads);
    gguf_set_val_f32(file, "llama.attention.layer_norm_rms_epsilon", 1e-5f);
    gguf_set_val_u32(file, "llama.rope.dimension_count", embedding / heads);
    gguf_set_val_u32(file, "llama.vocab_size", static_cast<uint32_t>(vocabularySize));
    gguf_set_val_str(file, "tokenizer.ggml.model", "llama");
    std::vector<const char*> texts;
    for (const std::string& token : v.tokens)
        texts.push_back(token.c_str());
    gguf_set_arr_str(file, "tokenizer.ggml.tokens", texts.data(), texts.size());
    gguf_set_arr_data(file, "tokenizer.ggml.scores", GGUF_TYPE_FLOAT32, v.scores.data(), v.scores.size());
    gguf_set_arr_data(file, "tokenizer.ggml.token_type", GGUF_TYPE_INT32, v.types.data(), v.types.size());
    gguf_set_val_u32(file, "tokenizer.ggml.unknown_token_id", 0);
    gguf_set_val_u32(file, "tokenizer.ggml.bos_token_id", 1);
    gguf_set_val_u32(file, "tokenizer.ggml.eos_token_id", 2);
    gguf_set_val_bool(file, "tokenizer.ggml.add_bos_token", true);
    gguf_set_val_bool(file, "tokenizer.ggml.add_eos_token", false);
    if (!options.chatTemplate.isEmpty())
        gguf_set_val_str(file, "tokenizer.chat_template", options.chatTemplate.toUtf8().constData());

    const std::size_t weights = static_cast<std::size_t>(
        2 * vocabularySize * embedding + layers * (4 * embedding * embedding + 3 * embedding * feedForward + 2 * embedding)
        + embedding);
    ggml_init_params memory{weights * sizeof(float) + 64 * ggml_tensor_overhead() + 4096, nullptr, false};
    ggml_context* context = ggml_init(memory);
    std::mt19937 random(1234);

    ggml_tensor* tokenEmbedding = addTensor(context, file, "token_embd.weight", embedding, vocabularySize, random, 0.02f);
    // Dimension 0 is the constant that the end-of-turn guard reads.
    for (int64_t token = 0; token < vocabularySize; ++token)
        rowOf(tokenEmbedding, token)[0] = 1.0f;
    for (int layer = 0; layer < layers; ++layer) {
        const std::string prefix = "blk." + std::to_string(layer) + ".";
        addTensor(context, file, prefix + "attn_norm.weight", embedding, 0, random, 0.0f);
        addTensor(context, file, prefix + "attn_q.weight", embedding, embedding, random, 0.1f);
        addTensor(context, file, prefix + "attn_k.weight", embedding, embedding, random, 0.1f);
        addTensor(context, file, prefix + "attn_v.weight", embedding, embedding, random, 0.1f);
        ggml_tensor* attentionOut = addTensor(context, file, prefix + "attn_output.weight", embedding, embedding, random, 0.1f);
        addTensor(context, file, prefix + "ffn_norm.weight", embedding, 0, random, 0.0f);
        addTensor(context, file, prefix + "ffn_gate.weight", embedding, feedForward, random, 0.1f);
        ggml_tensor* down = addTensor(context, file, prefix + "ffn_down.weight", feedForward, embedding, random, 0.1f);
        addTensor(context, file, prefix + "ffn_up.weight", embedding, feedForward, random, 0.1f);
        // Nothing the layers add reaches dimension 0.
        std::fill_n(rowOf(attentionOut, 0), embedding, 0.0f);
        std::fill_n(rowOf(down, 0), feedForward, 0.0f);
    }
    addTensor(context, file, "output_norm.weight", embedding, 0, random, 0.0f);
    ggml_tensor* output = addTensor(context, file, "output.weight", embedding, vocabularySize, random, 1.0f);
    for (int64_t token = 0; token < vocabularySize; ++token) {
        const bool visibleWord = v.types[static_cast<std::size_t>(token)] == normalType
                                 && v.tokens[static_cast<std::size_t>(token)].size() > 1;
        rowOf(output, token)[0] = visibleWord ? 0.0f : -100.0f;
    }

    const bool written = gguf_write_to_file(file, QFile::encodeName(path).constData(), false);
    gguf_free(file);
    ggml_free(context);
    return written ? QFileInfo(path).size() : -1;
}

} // namespace qm::test
