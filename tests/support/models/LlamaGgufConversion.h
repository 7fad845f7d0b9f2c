// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace qm::test {

// Turns a published chat model of the llama architecture, of smollm3 (the
// llama layers with every fourth one left without rotary positions) or of
// granite (the llama layers with four multipliers), in the transformers
// layout (SmolLM2's, SmolLM3's and Granite's: a byte-level BPE tokenizer and
// tied input and output embeddings) into one GGUF file that llama.cpp
// loads: the model's dimensions, the tokenizer with its merges, special
// tokens, pre-tokenizer and chat template, and each tensor under llama.cpp's
// name, matrices in half precision and norms in single precision. The
// weights may come in several shards named by an index. The query and key projections are
// reordered from the transformers layout, which rotates the two halves of
// each head, to llama.cpp's, which rotates neighbouring pairs. The real-model
// tests use it where the hub serves a model's published weights but no GGUF.
class LlamaGgufConversion {
public:
    struct Sources {
        QStringList weights;     // model.safetensors, or every shard
        QString config;          // config.json
        QString tokenizer;       // tokenizer.json
        QString tokenizerConfig; // tokenizer_config.json (it may carry the chat template)
        // model.safetensors.index.json of sharded weights: every tensor it
        // names must be in the shard it names. Empty for one file.
        QString weightIndex;
        // chat_template.jinja, where the model keeps its template in a file
        // of its own; empty to take tokenizer_config.json's.
        QString chatTemplate;
    };

    // llama.cpp's name for how the tokenizer splits text before its merges
    // (tokenizer.json's "pre_tokenizer"): Llama 3's split (digits in runs of
    // up to three), SmolLM2's (digits one by one) or GPT-2's byte-level
    // pattern alone (Granite's); empty for any other.
    static QString preTokenizer(const QJsonObject& preTokenizer);

    // Writes the GGUF file at `output` through a temporary file moved into
    // place only when whole. Returns what went wrong, or nothing.
    static QString write(const Sources& sources, const QString& output);

    // Quantizes a GGUF file into llama.cpp's 4-bit Q4_K_M form, as the
    // application's own language models are published; tensors whose rows do
    // not fit its blocks take llama.cpp's fallback types. Returns what went
    // wrong, or nothing.
    static QString quantize(const QString& input, const QString& output);

    // The rows of a query or key projection of `heads` heads, reordered from
    // the halves of each head to neighbouring pairs (row-major, `columns`
    // values a row).
    static std::vector<float> interleaveRotaryHalves(const std::vector<float>& rows, int heads, int columns);

    // llama.cpp's name for a tensor of the transformers layout, or nothing for
    // one it does not read.
    static QString ggufName(const QString& transformersName);
};

} // namespace qm::test
