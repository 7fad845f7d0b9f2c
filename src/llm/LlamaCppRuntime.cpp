// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlamaCppRuntime.h"

#include "llm/GgufFileShape.h"
#include "llm/LlamaCppGrammar.h"
#include "llm/LlamaCppLog.h"
#include "llm/LlamaCppTokenizer.h"
#include "llm/LlmRuntimeError.h"
#include "platform/FreeProcessors.h"
#include "platform/ThreadPinning.h"
#include "platform/PhysicalCores.h"
#include "llm/Utf8PieceAssembler.h"

#include <QFile>

#include <ggml-cpu.h>
#include <llama.h>

#include <algorithm>
#include <bit>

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

// The sampler of a temperature above 0; greedy decoding needs none.
llama_sampler* makeSampler(const LlmGenerationParameters& parameters)
{
    llama_sampler* chain = llama_sampler_chain_init(llama_sampler_chain_default_params());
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

// Greedy choice straight from the last position's logits: the first token of
// the highest logit, as llama.cpp's greedy sampler picks it, without copying
// the whole vocabulary into a candidate array for every token.
llama_token mostLikelyToken(llama_context* context, const llama_vocab* vocab)
{
    const float* logits = llama_get_logits_ith(context, -1);
    if (!logits)
        throw LlmRuntimeError(LlmRuntimeError::Kind::generationFailed);
    const int32_t count = llama_vocab_n_tokens(vocab);
    return static_cast<llama_token>(std::max_element(logits, logits + count) - logits);
}

// The token's text; a piece longer than the buffer is asked for again at the
// length llama.cpp reports (as a negative count) rather than dropped.
QByteArray tokenPiece(const llama_vocab* vocab, llama_token token, QByteArray& buffer)
{
    int32_t length = llama_token_to_piece(vocab, token, buffer.data(), static_cast<int32_t>(buffer.size()), 0, false);
    if (length < 0) {
        buffer.resize(-length);
        length = llama_token_to_piece(vocab, token, buffer.data(), static_cast<int32_t>(buffer.size()), 0, false);
    }
    return QByteArray(buffer.constData(), std::max(0, length));
}

// A prompt is often one micro-batch: a look its steps leave unsettled starts
// again at the next request, whose prompt would else compute on the count
// the look tries next (three where four were best, beside niced busy loops:
// 60 tokens/s against 86).
MeasuredThreadCount::Settings promptMeasuring(MeasuredThreadCount::Settings measuring)
{
    measuring.looksEndWithTheRequest = true;
    return measuring;
}

// The pool a kind of step computes on. While a look times fewer threads than
// its base, the base's pool stays and its spare threads poll for those few
// steps: beside niced busy loops on every processor, the first step on
// another pool took 0.7-1.0 s against 30 ms (its threads, woken where ours
// already ran, wait at every barrier for a turn), so a look that went to
// three threads and back to four cost more than a generation of 64 tokens.
// A settled count computes on a pool of its own size.
int poolFor(const MeasuredThreadCount& threads, int count)
{
    return threads.settled() ? count : std::max(count, threads.base());
}

// llama.cpp makes every context a multiple of 256 cells.
int paddedCells(int cells)
{
    return (cells + 255) / 256 * 256;
}

} // namespace

LlamaCppRuntime::LlamaCppRuntime(int threads, int contextLimit)
    : LlamaCppRuntime(threads > 0 ? threads : physicalCoreCount(), contextLimit,
                      threads > 0 ? nullptr : std::make_unique<FreeProcessors>(physicalCoreCount()))
{
}

LlamaCppRuntime::LlamaCppRuntime(int threads, int contextLimit, std::unique_ptr<FreeProcessors> freeProcessors,
                                 const MeasuredThreadCount::Settings& measuring)
    : m_threads(std::max(1, threads))
    , m_contextLimit(std::clamp(contextLimit, 1, maximumContextTokens))
    , m_freeProcessors(std::move(freeProcessors))
    , m_promptThreads(m_freeProcessors ? std::make_unique<MeasuredThreadCount>(m_threads, promptMeasuring(measuring))
                                       : nullptr)
    , m_tokenThreads(m_freeProcessors ? std::make_unique<MeasuredThreadCount>(m_threads, measuring) : nullptr)
    , m_threadsInUse(m_threads)
    , m_batchThreadsInUse(m_threads)
    , m_tokenPool(m_threads)
    , m_batchPool(m_threads)
{
    LlamaCppLog::install();
}

int LlamaCppRuntime::threadsInUse() const
{
    return m_context ? static_cast<int>(llama_n_threads(m_context)) : m_threadsInUse;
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
    modelParameters.load_mode = LLAMA_LOAD_MODE_MMAP;
    modelParameters.progress_callback = reportProgress;
    modelParameters.progress_callback_user_data = &state;
    // A file of another shape is refused before llama.cpp reads it, and what
    // its loader throws stays here.
    if (!GgufFileShape::isGguf(path))
        throw LlmRuntimeError::unloadable(path);
    try {
        m_model = llama_model_load_from_file(QFile::encodeName(path).constData(), modelParameters);
    } catch (const std::exception&) {
        m_model = nullptr;
    }
    if (!m_model && state.cancelled)
        throw LlmRuntimeError(Kind::loadCancelled);
    if (!m_model)
        throw LlmRuntimeError::unloadable(path);

    const int trained = llama_model_n_ctx_train(m_model);
    m_contextCeiling = paddedCells(trained > 0 ? std::min(trained, m_contextLimit) : m_contextLimit);
    m_context = openContext(std::min(initialContextTokens, m_contextCeiling));
    if (!m_context) {
        unload();
        throw LlmRuntimeError(Kind::unreadableModel);
    }
    m_pools.assign(std::size_t(m_threads), nullptr);
    attachPools();
    m_tokenizer = std::make_unique<LlamaCppTokenizer>(m_model);
    m_footprint = llama_model_size(m_model) + llama_state_get_size(m_context);
}

// Without a pool of its own, ggml starts and joins its worker threads for
// every compute step: once per generated token. A pool of each count in use
// is made when first needed and lives as long as the model; it starts paused
// and is paused again after each generation, so its threads sleep while the
// model waits for the next request. Every thread of a pool computes: one of
// a larger pool left out of a step would poll for work on a processor
// another program needs. A pool with a thread for every processor pins one
// to each (ThreadPinning).
ggml_threadpool* LlamaCppRuntime::poolOf(int threads)
{
    const std::size_t index = std::size_t(std::clamp(threads, 1, m_threads) - 1);
    if (index >= m_pools.size())
        return nullptr;
    if (!m_pools[index]) {
        ggml_threadpool_params pool = ggml_threadpool_params_default(int(index) + 1);
        pool.paused = true;
        pool.poll = poolPolling;
        const std::vector<int> processors = ThreadPinning::oneEach(int(index) + 1);
        for (int processor : processors) {
            if (processor >= 0 && processor < GGML_MAX_N_THREADS)
                pool.cpumask[processor] = true;
        }
        pool.strict_cpu = !processors.empty();
        m_pools[index] = ggml_threadpool_new(&pool);
    }
    return m_pools[index];
}

// The pools of other counts are paused, so their threads sleep at once
// rather than poll beside the ones that compute; a pool resumes by itself
// when a step is given to it again.
void LlamaCppRuntime::attachPools()
{
    ggml_threadpool* tokens = poolOf(m_tokenPool);
    ggml_threadpool* batches = poolOf(m_batchPool);
    if (m_context && tokens && batches)
        llama_attach_threadpool(m_context, tokens, batches);
    for (ggml_threadpool* pool : m_pools) {
        if (pool && pool != tokens && pool != batches)
            ggml_threadpool_pause(pool);
    }
}

void LlamaCppRuntime::pausePools()
{
    for (ggml_threadpool* pool : m_pools) {
        if (pool)
            ggml_threadpool_pause(pool);
    }
}

llama_context* LlamaCppRuntime::openContext(int cells)
{
    llama_context_params contextParameters = llama_context_default_params();
    contextParameters.n_ctx = static_cast<uint32_t>(cells);
    contextParameters.n_batch = contextParameters.n_ubatch = promptBatchTokens;
    contextParameters.n_seq_max = 1;
    contextParameters.n_threads = m_threadsInUse;
    contextParameters.n_threads_batch = m_batchThreadsInUse;
    contextParameters.abort_callback = shouldAbort;
    contextParameters.abort_callback_data = this;
    contextParameters.no_perf = true;
    return llama_init_from_model(m_model, contextParameters);
}

void LlamaCppRuntime::reserveCells(int cells)
{
    const int current = contextCells();
    cells = std::min(cells, m_contextCeiling);
    if (cells <= current)
        return;
    // Powers of two, so that an answer that keeps growing moves its cache a
    // few times rather than at every step.
    const int size = std::min(m_contextCeiling, paddedCells(static_cast<int>(std::bit_ceil(unsigned(cells)))));
    // A generation cannot go on without its cells: any failure here ends it,
    // with the cache forgotten unless it stayed whole in the old context.
    if (!replaceContext(size))
        throw LlmRuntimeError(Kind::generationFailed);
}

bool LlamaCppRuntime::replaceContext(int cells)
{
    // The old context goes before the new one is made, so the two caches are
    // never held at once; the cached cells wait in a buffer of their own size.
    std::vector<uint8_t> saved(m_cached.empty() ? 0 : llama_state_seq_get_size(m_context, 0));
    if (!saved.empty())
        saved.resize(llama_state_seq_get_data(m_context, saved.data(), saved.size(), 0));
    const bool copied = m_cached.empty() || !saved.empty();
    const int previous = contextCells();
    llama_free(m_context);
    m_context = openContext(cells);
    const bool made = m_context != nullptr;
    if (!made)
        m_context = openContext(previous);
    if (!m_context) {
        unload();
        return false;
    }
    attachPools();
    const bool restored =
        copied && (saved.empty() || llama_state_seq_set_data(m_context, saved.data(), saved.size(), 0) != 0);
    if (!restored)
        forgetCache();
    return made && restored;
}

void LlamaCppRuntime::unload()
{
    m_tokenizer.reset();
    m_cached.clear();
    m_reused = 0;
    if (m_context) {
        llama_free(m_context);
        m_context = nullptr;
    }
    // After the context, which computes on it.
    for (ggml_threadpool* pool : m_pools) {
        if (pool)
            ggml_threadpool_free(pool);
    }
    m_pools.clear();
    if (m_model) {
        llama_model_free(m_model);
        m_model = nullptr;
    }
    m_footprint = 0;
    m_contextCeiling = 0;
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
    return m_context ? m_contextCeiling : 0;
}

int LlamaCppRuntime::contextCells() const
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

// The pool holds a thread for every core; each generation starts on as many
// of them as there are processors free at its start, or open when more are
// (an open processor runs a thread of ours at nearly its whole speed beside
// niced programs, which the free count takes a tenth of: four processors
// held by nice-19 busy loops counted three free when a little else ran), the
// others asleep, and its micro-batches and tokens then move to the count
// they run fastest at. The generated tokens' short steps are never timed on
// more: a thread beside a nice-0 program stalls every step's end
// (llama-bench generated SmolLM3-3B beside nice-0 busy loops on all four
// processors at 6.2 tokens/s on one thread and 1.0 on two, and two threads
// timed over a few fast tokens then took 3.5 s a token). A prompt's long
// steps start on every core when none is open: each thread is then as slow
// as the others and their shares add up (llama-bench's prompt there: 12.0,
// 19.0, 22.5 and 30.2 tokens/s on one to four threads).
void LlamaCppRuntime::useFreeProcessors()
{
    if (!m_freeProcessors)
        return;
    const int free = std::min(m_threads, m_freeProcessors->atStart());
    const int open = std::min(m_threads, m_freeProcessors->openProcessors());
    const int guess = std::max(free, open);
    const auto now = std::chrono::steady_clock::now();
    m_batchThreadsInUse = m_promptThreads->start(open == 0 ? m_threads : guess, now);
    m_threadsInUse = m_tokenThreads->start(guess, now, guess);
    useCounts();
}

void LlamaCppRuntime::useCounts()
{
    m_tokenPool = poolFor(*m_tokenThreads, m_threadsInUse);
    m_batchPool = poolFor(*m_promptThreads, m_batchThreadsInUse);
    llama_set_n_threads(m_context, m_threadsInUse, m_batchThreadsInUse);
    attachPools();
}

void LlamaCppRuntime::stepMeasured(MeasuredThreadCount* threads, double work,
                                   std::chrono::steady_clock::time_point began)
{
    if (!threads)
        return;
    const auto now = std::chrono::steady_clock::now();
    int& inUse = threads == m_promptThreads.get() ? m_batchThreadsInUse : m_threadsInUse;
    const int pool = threads == m_promptThreads.get() ? m_batchPool : m_tokenPool;
    const int next = threads->stepDone(work, now - began, now);
    // Most steps keep their count and pool: the context stays as it is.
    if (next == inUse && poolFor(*threads, next) == pool)
        return;
    inUse = next;
    useCounts();
}

bool LlamaCppRuntime::shouldAbort(void* self)
{
    const std::atomic<bool>* stop = static_cast<LlamaCppRuntime*>(self)->m_stop;
    return stop && stop->load(std::memory_order_relaxed);
}

std::size_t LlamaCppRuntime::keepCachedPrefix(const std::vector<LlmToken>& input)
{
    const std::size_t limit = std::min(m_cached.size(), input.size() - 1);
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(limit), m_cached.begin()).first -
        input.begin());
    // A model whose memory cannot drop a sequence's tail (a recurrent one)
    // starts from a cleared cache.
    if (common == 0 || !llama_memory_seq_rm(llama_get_memory(m_context), 0, static_cast<llama_pos>(common), -1)) {
        forgetCache();
        return 0;
    }
    m_cached.resize(common);
    return common;
}

void LlamaCppRuntime::forgetCache()
{
    // The cells are marked free; their bytes need no clearing, since a free
    // cell is never attended to.
    llama_memory_clear(llama_get_memory(m_context), false);
    m_cached.clear();
}

bool LlamaCppRuntime::evaluatePrompt(const std::vector<LlmToken>& input, std::size_t start)
{
    std::vector<llama_token> tokens(input.begin(), input.end());
    for (; start < tokens.size(); start += promptBatchTokens) {
        const auto count = static_cast<int32_t>(std::min<std::size_t>(promptBatchTokens, tokens.size() - start));
        const auto began = std::chrono::steady_clock::now();
        const int32_t result = llama_decode(m_context, llama_batch_get_one(tokens.data() + start, count));
        if (result == 0)
            stepMeasured(m_promptThreads.get(), count, began);
        if (result == 2)
            return false;
        if (result != 0) {
            forgetCache();
            throw LlmRuntimeError(Kind::generationFailed);
        }
        m_cached.insert(m_cached.end(), input.begin() + static_cast<std::ptrdiff_t>(start),
                        input.begin() + static_cast<std::ptrdiff_t>(start) + count);
    }
    return true;
}

// The cache lists only tokens whose decode succeeded. A decode that was
// stopped, or found no room (which restores the memory), leaves at most cells
// past the list's end, and the next keepCachedPrefix removes everything from
// there on; only a fatal failure leaves memory that cannot be trusted.
int32_t LlamaCppRuntime::decodeToken(LlmToken token)
{
    llama_token own = token;
    const auto began = std::chrono::steady_clock::now();
    const int32_t result = llama_decode(m_context, llama_batch_get_one(&own, 1));
    if (result == 0) {
        m_cached.push_back(token);
        stepMeasured(m_tokenThreads.get(), 1, began);
    }
    return result;
}

LlmStopReason LlamaCppRuntime::generate(const std::vector<LlmToken>& input, const LlmGenerationParameters& parameters,
                                        const std::function<void(const QString&)>& onPiece,
                                        const std::atomic<bool>& stop)
{
    if (!m_context)
        throw LlmRuntimeError(Kind::notLoaded);
    if (input.empty() || static_cast<int>(input.size()) >= contextTokens())
        throw LlmRuntimeError(Kind::promptTooLong);

    useFreeProcessors();
    m_stop = &stop;
    // On every way out: the stop flag detached, the pool's threads asleep,
    // the window of the next thread count begun and the calling thread given
    // back the processors a pinned pool took from it.
    struct Scope {
        LlamaCppRuntime& runtime;
        ThreadPinning callerProcessors;
        ~Scope()
        {
            runtime.m_stop = nullptr;
            runtime.pausePools();
            if (runtime.m_freeProcessors)
                runtime.m_freeProcessors->finished();
        }
    } scope{*this};

    const std::size_t reused = keepCachedPrefix(input);
    m_reused = static_cast<int>(reused);
    if (stop.load())
        return LlmStopReason::cancelled;
    // Room for the prompt and the whole budget at once; an unbounded answer
    // grows the context as it reaches the end.
    const long long wanted = static_cast<long long>(input.size()) + std::max(0, parameters.maxTokens.value_or(0));
    reserveCells(static_cast<int>(std::min<long long>(wanted, contextTokens())));
    if (!evaluatePrompt(input, reused))
        return LlmStopReason::cancelled;

    const llama_vocab* vocab = llama_model_get_vocab(m_model);
    const bool greedy = !(parameters.temperature > 0.0f);
    std::unique_ptr<llama_sampler, SamplerDeleter> sampler(greedy ? nullptr : makeSampler(parameters));
    const std::unique_ptr<LlamaCppGrammar> grammar =
        parameters.grammar.empty() ? nullptr : std::make_unique<LlamaCppGrammar>(vocab, parameters.grammar);
    Utf8PieceAssembler assembler;
    QByteArray buffer(256, Qt::Uninitialized);
    int position = static_cast<int>(input.size());
    int generated = 0;
    while (true) {
        if (stop.load())
            return LlmStopReason::cancelled;
        if ((parameters.maxTokens && generated >= *parameters.maxTokens) || position >= contextTokens())
            return LlmStopReason::length;
        llama_token token = greedy ? mostLikelyToken(m_context, vocab)
                                   : llama_sampler_sample(sampler.get(), m_context, -1);
        if (grammar && !grammar->allows(token))
            token = grammar->allowedChoice(m_context, sampler.get());
        if (llama_vocab_is_eog(vocab, token))
            return LlmStopReason::endOfTurn;
        if (grammar)
            grammar->accept(token);
        const QString text = assembler.append(tokenPiece(vocab, token, buffer));
        if (!text.isEmpty() && onPiece)
            onPiece(text);
        ++generated;
        if (position >= contextCells())
            reserveCells(position + 1);
        const int32_t result = decodeToken(token);
        ++position;
        if (result == 2)
            return LlmStopReason::cancelled;
        if (result == 1)
            return LlmStopReason::length;
        if (result != 0) {
            forgetCache();
            throw LlmRuntimeError(Kind::generationFailed);
        }
    }
}

} // namespace qm
