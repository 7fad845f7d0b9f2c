// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlamaCppGrammar.h"

#include "llm/LlmRuntimeError.h"

#include <llama.h>

#include <cmath>
#include <vector>

namespace qm {

LlamaCppGrammar::LlamaCppGrammar(const llama_vocab* vocab, const std::string& grammar)
    : m_vocab(vocab)
    , m_sampler(llama_sampler_init_grammar(vocab, grammar.c_str(), "root"))
{
    if (!m_sampler)
        throw LlmRuntimeError(LlmRuntimeError::Kind::generationFailed);
}

LlamaCppGrammar::~LlamaCppGrammar()
{
    llama_sampler_free(m_sampler);
}

bool LlamaCppGrammar::allows(int token) const
{
    llama_token_data candidate{token, 1.0f, 0.0f};
    llama_token_data_array one{&candidate, 1, -1, false};
    llama_sampler_apply(m_sampler, &one);
    return std::isfinite(candidate.logit);
}

int LlamaCppGrammar::allowedChoice(llama_context* context, llama_sampler* sampler) const
{
    const float* logits = llama_get_logits_ith(context, -1);
    if (!logits)
        throw LlmRuntimeError(LlmRuntimeError::Kind::generationFailed);
    const int32_t count = llama_vocab_n_tokens(m_vocab);
    std::vector<llama_token_data> candidates(static_cast<std::size_t>(count));
    for (int32_t id = 0; id < count; ++id)
        candidates[static_cast<std::size_t>(id)] = {id, logits[id], 0.0f};
    llama_token_data_array all{candidates.data(), candidates.size(), -1, false};
    llama_sampler_apply(m_sampler, &all);
    if (sampler) {
        llama_sampler_apply(sampler, &all);
        if (all.selected < 0 || !std::isfinite(all.data[all.selected].logit))
            throw LlmRuntimeError(LlmRuntimeError::Kind::generationFailed);
        return all.data[all.selected].id;
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < all.size; ++i) {
        if (all.data[i].logit > all.data[best].logit)
            best = i;
    }
    // A grammar that allows nothing more (and not the end) leaves no choice.
    if (!std::isfinite(all.data[best].logit))
        throw LlmRuntimeError(LlmRuntimeError::Kind::generationFailed);
    return all.data[best].id;
}

void LlamaCppGrammar::accept(int token)
{
    llama_sampler_accept(m_sampler, token);
}

} // namespace qm
