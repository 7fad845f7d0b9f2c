// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlamaCppRuntime.h"

#include "llm/LlamaCppLog.h"
#include "llm/LlamaCppTokenizer.h"
#include "llm/LlmRuntimeError.h"
#include "llm/PhysicalCores.h"
#include "llm/Utf8PieceAssembler.h"

#include <QFile>

#include <llama.h>

namespace qm {

namespace {

using Kind = LlmRuntimeError::Kind;

struct LoadProgress {
    const std::function<bool(float)>* callback;
    bool cancelled = false;
};

bool reportProgress(float fraction, void* data)
{
    auto* progress = static_cast<LoadProgress*>(data);
    if (*progress->callback && !(*progress->callback)(fraction))
        progress->cancelled = true;
    return !progress->cancelled;
}

llama_sampler* makeSampler(const LlmGenerationParameters& parameters)
{
    llama_sampler* chain = llama_sampler_chain_init(llama_sampler_chain_default_params());
    if (!(parameters.temperature > 0.0f)) {
        llama_sampler_chain_add(chain, llama_sampler_init_greedy());
        return chain;
    }
    if (parameters.topK > 0)
        llama_sampler_chain_add(chain, llama_sampler_init_top_k(parameters.topK));
    if (parameters.topP < 1.0f)
        llama_sampler_chain_add(chain, llama_sampler_init_top_p(parameters.topP, 1));
    if (parameters.minP > 0.0f)
        llama_sampler_chain_add(chain, llama_sampler_init_min_p(parameters.minP, 1));
    llama_sampler_chain_add(chain, llama_sampler_init_temp(parameters.temperature));
    llama_sampler_chain_add(chain, llama_sampler_init_dist(parameters.seed));
    return chain;
}

struct SamplerDeleter {
    void operator()(llama_sampler* sampler) const { llama_sampler_free(sampler); }
};

} // namespace

LlamaCppRuntime::LlamaCppRuntime(int threads)
    : m_threads(threads > 0 ? threads : physicalCoreCount())
{
    LlamaCppLog::install();
}

LlamaCppRuntime::~LlamaCppRuntime()
{
    unload();
}

void LlamaCppRuntime::load(const QString& path, const std::function<bool(float)>& progress)
{
    unload();
    LoadProgress state{&progress};
    llama_model_params modelParameters = llama_model_default_params();
    modelParameters.n_gpu_layers = 0;
    modelParameters.use_mmap = true;
    modelParameters.progress_callback = reportProgress;
    modelParameters.progress_callback_user_data = &state;
    m_model = llama_model_load_from_file(QFile::encodeName(path).constData(), modelParameters);
    if (!m_model)
        throw LlmRuntimeError(state.cancelled ? Kind::loadCancelled : Kind::unreadableModel);

    llama_context_params contextParameters = llama_context_default_params();
    const int trained = llama_model_n_ctx_train(m_model);
    contextParameters.n_ctx = static_cast<uint32_t>(trained > 0 ? std::min(trained, maximumContextTokens)
                                                                : maximumContextTokens);
    contextParameters.n_batch = promptBatchTokens;
    contextParameters.n_ubatch = promptBatchTokens;
    contextParameters.n_seq_max = 1;
    contextParameters.n_threads = m_threads;
    contextParameters.n_threads_batch = m_threads;
    contextParameters.abort_callback = shouldAbort;
    contextParameters.abort_callback_data = this;
    contextParameters.no_perf = true;
    m_context = llama_init_from_model(m_model, contextParameters);
    if (!m_context) {
        unload();
        throw LlmRuntimeError(Kind::unreadableModel);
    }
    m_tokenizer = std::make_unique<LlamaCppTokenizer>(m_model);
    m_footprint = llama_model_size(m_model) + llama_state_get_size(m_context);
}

void LlamaCppRuntime::unload()
{
    m_tokenizer.reset();
    if (m_context) {
        llama_free(m_context);
        m_context = nullptr;
    }
    if (m_model) {
        llama_model_free(m_model);
        m_model = nullptr;
    }
    m_footprint = 0;
}

bool LlamaCppRuntime::isLoaded() const
{
    return m_context != nullptr;
}

quint64 LlamaCppRuntime::footprintBytes() const
{
    return m_footprint;
}

int LlamaCppRuntime::contextTokens() const
{
    return m_context ? static_cast<int>(llama_n_ctx(m_context)) : 0;
}

const Tokenizer& LlamaCppRuntime::tokenizer() const
{
    if (!m_tokenizer)
        throw LlmRuntimeError(Kind::notLoaded);
    return *m_tokenizer;
}

int LlamaCppRuntime::countTokens(const QString& text) const
{
    return static_cast<int>(tokenizer().encode(text, false).size());
}

std::vector<LlmToken> LlamaCppRuntime::prepareInput(const std::vector<LlmChatMessage>& messages,
                                                    const QVariantMap& context) const
{
    std::vector<LlmToken> input = tokenizer().applyChatTemplate(messages, context);
    // The whole prompt or nothing: a cut prompt would answer another question.
    // At least one token of room is left for the answer.
    if (static_cast<int>(input.size()) >= contextTokens())
        throw LlmRuntimeError(Kind::promptTooLong);
    return input;
}

bool LlamaCppRuntime::shouldAbort(void* self)
{
    const std::atomic<bool>* stop = static_cast<LlamaCppRuntime*>(self)->m_stop;
    return stop && stop->load(std::memory_order_relaxed);
}

bool LlamaCppRuntime::evaluatePrompt(const std::vector<LlmToken>& input)
{
    std::vector<llama_token> tokens(input.begin(), input.end());
    for (std::size_t start = 0; start < tokens.size(); start += promptBatchTokens) {
        const auto count = static_cast<int32_t>(std::min<std::size_t>(promptBatchTokens, tokens.size() - start));
        const int32_t result = llama_decode(m_context, llama_batch_get_one(tokens.data() + start, count));
        if (result == 2)
            return false;
        if (result != 0)
            throw LlmRuntimeError(Kind::generationFailed);
    }
    return true;
}

LlmStopReason LlamaCppRuntime::generate(const std::vector<LlmToken>& input, const LlmGenerationParameters& parameters,
                                        const std::function<void(const QString&)>& onPiece,
                                        const std::atomic<bool>& stop)
{
    if (!m_context)
        throw LlmRuntimeError(Kind::notLoaded);
    if (input.empty() || static_cast<int>(input.size()) >= contextTokens())
        throw LlmRuntimeError(Kind::promptTooLong);

    m_stop = &stop;
    struct StopScope {
        const std::atomic<bool>*& slot;
        ~StopScope() { slot = nullptr; }
    } scope{m_stop};

    llama_memory_clear(llama_get_memory(m_context), true);
    if (stop.load() || !evaluatePrompt(input))
        return LlmStopReason::cancelled;

    const llama_vocab* vocab = llama_model_get_vocab(m_model);
    std::unique_ptr<llama_sampler, SamplerDeleter> sampler(makeSampler(parameters));
    Utf8PieceAssembler assembler;
    int position = static_cast<int>(input.size());
    int generated = 0;
    char piece[256];
    while (true) {
        if (stop.load())
            return LlmStopReason::cancelled;
        if ((parameters.maxTokens && generated >= *parameters.maxTokens) || position >= contextTokens())
            return LlmStopReason::length;
        llama_token token = llama_sampler_sample(sampler.get(), m_context, -1);
        if (llama_vocab_is_eog(vocab, token))
            return LlmStopReason::endOfTurn;
        const int32_t length = llama_token_to_piece(vocab, token, piece, sizeof piece, 0, false);
        const QString text = assembler.append(QByteArray(piece, std::max(0, length)));
        if (!text.isEmpty() && onPiece)
            onPiece(text);
        ++generated;
        const int32_t result = llama_decode(m_context, llama_batch_get_one(&token, 1));
        ++position;
        if (result == 2)
            return LlmStopReason::cancelled;
        if (result == 1)
            return LlmStopReason::length;
        if (result != 0)
            throw LlmRuntimeError(Kind::generationFailed);
    }
}

} // namespace qm
