// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <array>

struct llama_model;

namespace qm::test {

// Reads a grammar with llama.cpp's own grammar sampler, as the engine holds a
// model to it, over a tiny model's vocabulary: a text is fed byte by byte,
// each byte checked against the grammar before it is taken, and it counts as
// produced only if the end of the turn may follow its last byte. Byte tokens
// can spell any text, so what is refused is refused by the grammar alone.
class GrammarOverBytes {
public:
    GrammarOverBytes();
    ~GrammarOverBytes();
    GrammarOverBytes(const GrammarOverBytes&) = delete;
    GrammarOverBytes& operator=(const GrammarOverBytes&) = delete;

    // Whether the engine, held to `grammar`, can write exactly `text` and end there.
    bool produces(const QString& grammar, const QString& text) const;

private:
    QTemporaryDir m_folder;
    llama_model* m_model = nullptr;
    std::array<int, 256> m_byteTokens{};
};

} // namespace qm::test
