// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/GrammarOverBytes.h"

#include "llm/LlamaCppGrammar.h"
#include "llm/TinyGgufModel.h"

#include <llama.h>

#include <cstdio>
#include <stdexcept>

namespace qm::test {

// Writes a tiny model into a temporary folder, loads it and looks up the token that spells each
// byte value. The check then walks a text through a grammar by its UTF-8 bytes, using that table.
GrammarOverBytes::GrammarOverBytes()
{
    const QString path = m_folder.filePath(u"tiny.gguf"_qs);
    if (writeTinyGgufModel(path, {QString::fromUtf8(chatMlTemplate)}) <= 0)
        throw std::runtime_error("the tiny model could not be written");
    llama_model_params parameters = llama_model_default_params();
    // Only tokens are needed to test a grammar, so the weights are left out.
    parameters.vocab_only = true;
    m_model = llama_model_load_from_file(path.toUtf8().constData(), parameters);
    if (!m_model)
        throw std::runtime_error("the tiny model could not be loaded");
    const llama_vocab* vocab = llama_model_get_vocab(m_model);
    char name[8];
    for (int value = 0; value < 256; ++value) {
        std::snprintf(name, sizeof name, "<0x%02X>", value);
        for (llama_token id = 0; id < llama_vocab_n_tokens(vocab); ++id) {
            // Value 10 is looked up as "<0x0A>"; a value with no such token keeps the table's
            // initial 0.
            if (QByteArray(llama_vocab_get_text(vocab, id)) == name)
                m_byteTokens[std::size_t(value)] = id;
        }
    }
}

GrammarOverBytes::~GrammarOverBytes()
{
    llama_model_free(m_model);
}

bool GrammarOverBytes::produces(const QString& grammar, const QString& text) const
{
    const llama_vocab* vocab = llama_model_get_vocab(m_model);
    // Built anew for each call, because accept() advances its state.
    LlamaCppGrammar shape(vocab, grammar.toStdString());
    for (const char byte : text.toUtf8()) {
        // Where char is signed, byte 0xD0 would index at -48 without the cast.
        const llama_token token = m_byteTokens[static_cast<unsigned char>(byte)];
        if (!shape.allows(token))
            return false;
        shape.accept(token);
    }
    return shape.allows(llama_vocab_eos(vocab));
}

} // namespace qm::test
