// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm::test {

// A tiny llama-architecture model in GGUF form, written with ggml's gguf
// writer: 2 layers 64 wide, a sentencepiece vocabulary of some 300 tokens
// (control tokens, the 256 byte tokens, letters and a few words) and seeded
// random float32 weights. One embedding dimension is held constant through
// the layers and the output rows of every control and byte token read it
// negatively, so the model never ends its turn on its own and every piece it
// generates is a visible word.
struct TinyGgufOptions {
    // Empty: the file has no "tokenizer.chat_template".
    QString chatTemplate;
    int contextLength = 256;
};

inline constexpr auto chatMlTemplate =
    "{% for message in messages %}{{'<|im_start|>' + message['role'] + '\\n' + message['content'] + "
    "'<|im_end|>' + '\\n'}}{% endfor %}{% if add_generation_prompt %}{{ '<|im_start|>assistant\\n' }}"
    "{% if enable_thinking is defined and enable_thinking is false %}{% endif %}{% endif %}";
inline constexpr auto gemmaTemplate =
    "{{ bos_token }}{% for message in messages %}<start_of_turn>{{ message['role'] }}\n"
    "{{ message['content'] }}<end_of_turn>\n{% endfor %}{% if add_generation_prompt %}"
    "<start_of_turn>model\n{% endif %}";

// Writes the model; returns the file's size in bytes.
qint64 writeTinyGgufModel(const QString& path, const TinyGgufOptions& options = {});

// The words of the vocabulary, each one token ("▁" stands for the space).
QStringList tinyGgufWords();

} // namespace qm::test
