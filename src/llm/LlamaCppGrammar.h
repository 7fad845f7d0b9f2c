// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

struct llama_context;
struct llama_sampler;
struct llama_vocab;

namespace qm {

// A shape the generated text must keep, in llama.cpp's grammar notation
// (GBNF, its rule "root" first), over llama.cpp's grammar sampler. Where a
// caller's format is fixed (a brief's headings, a tool call, a plan's JSON) a
// small model cannot then break it: every token that would leave the grammar
// is ruled out, and the end of the turn is allowed only where the grammar may
// end. The model's own first choice is checked first and kept when the
// grammar allows it, so the whole vocabulary is filtered only on the steps
// where the grammar overrules the model.
class LlamaCppGrammar {
public:
    // Throws LlmRuntimeError(generationFailed) when llama.cpp cannot parse it.
    LlamaCppGrammar(const llama_vocab* vocab, const std::string& grammar);
    ~LlamaCppGrammar();
    LlamaCppGrammar(const LlamaCppGrammar&) = delete;
    LlamaCppGrammar& operator=(const LlamaCppGrammar&) = delete;

    // Whether the grammar lets `token` come next.
    bool allows(int token) const;
    // The token of the last position that the grammar allows: the most
    // likely one, or the one `sampler` draws from the allowed ones.
    int allowedChoice(llama_context* context, llama_sampler* sampler) const;
    // Moves the grammar past the chosen token.
    void accept(int token);

private:
    const llama_vocab* m_vocab;
    llama_sampler* m_sampler;
};

} // namespace qm
