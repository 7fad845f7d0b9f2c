// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmRuntime.h"
#include "platform/MeasuredThreadCount.h"

#include <chrono>
#include <memory>
#include <vector>

struct ggml_threadpool;
struct llama_context;
struct llama_model;

namespace qm {

class FreeProcessors;
class LlamaCppTokenizer;

// The model runtime over llama.cpp on the CPU: the weights mapped from the
// file, one context of at most `maximumContextTokens` (the trained context
// when smaller) that starts at `initialContextTokens` cells and is made larger
// when a request needs more (its prompt and token budget, or the tokens an
// unbounded answer reaches), the cached tokens' keys and values moved along,
// at most a thread for each physical core this process may run on, in a
// thread pool for each count in use, kept for the model's life and asleep
// between generations, each generation computing on as many as processors are free at its
// start (FreeProcessors), then on the count its micro-batches and its
// generated tokens, each timed apart, run fastest at (MeasuredThreadCount),
// unless the caller fixed the count,
// prompts evaluated 512 tokens at a time, sampling held to a grammar when the
// caller gives one. The key-value cache keeps the last generation's tokens,
// so a prompt that begins with them (the next turn of a chat, the same
// instructions again) evaluates only what follows; the result is the one a
// cleared cache gives. The caller's stop flag is also llama.cpp's abort
// callback, so a long prompt stops between its compute steps.
class LlamaCppRuntime : public LlmRuntime {
public:
    static constexpr int maximumContextTokens = 32768;
    static constexpr int promptBatchTokens = 512;
    // How long a pool's threads look for the next step before they sleep:
    // ggml's default polling level, as llama.cpp's own programs run. Each
    // thread count has a pool of its own, so no thread a step leaves out
    // spins on a processor other programs need: one pool of four at polling
    // 50, two of its threads computing, generated 5.2 tokens/s of SmolLM3-3B
    // with two of four processors taken by busy loops, and at polling 0
    // 19-21. Polling 0 in turn let niced neighbours take a processor at every
    // token: with busy loops at nice 19 on all four, 16.3, 9.5 and 4.8
    // tokens/s where llama-bench generated 27-30. With a pool per count at
    // polling 50, two processors taken: 17.0 tokens/s on two threads, prompt
    // 40.9, beside llama-bench's best 16.0 and 40.2. ggml's lowest priority
    // (SCHED_BATCH) changed nothing (19.0), and its higher ones are
    // real-time scheduling, which a desktop user may not set and which would
    // take the processors from the programs around it; the threads keep the
    // priority they inherit.
    static constexpr unsigned poolPolling = 50;
    // The first context's cells: a chat turn of a few thousand tokens. For
    // SmolLM3-3B (36 layers, 4 key-value heads of 128) that is some 300 MB of
    // f16 keys and values, where 32,768 cells take 2.4 GB.
    static constexpr int initialContextTokens = 4096;

    // `contextLimit` lowers the context below the ceiling (a smaller key-value
    // cache where the callers' prompts are known to be short).
    explicit LlamaCppRuntime(int threads = 0, int contextLimit = maximumContextTokens);
    // A pool of `threads` whose generations start on as many of them as
    // `freeProcessors` counts at their start and then time their steps by
    // `measuring` (tests give both fixture figures).
    LlamaCppRuntime(int threads, int contextLimit, std::unique_ptr<FreeProcessors> freeProcessors,
                    const MeasuredThreadCount::Settings& measuring = {});
    ~LlamaCppRuntime() override;

    void load(const QString& path, const std::function<bool(float)>& progress) override;
    void unload() override;
    bool isLoaded() const override;
    quint64 footprintBytes() const override;
    // The longest context a request may use: the limit, or the trained context when smaller.
    int contextTokens() const override;
    // The cells the context holds now, at most contextTokens().
    int contextCells() const;
    const Tokenizer& tokenizer() const override;
    int countTokens(const QString& text) const override;
    std::vector<LlmToken> prepareInput(const std::vector<LlmChatMessage>& messages,
                                       const QVariantMap& context) const override;
    LlmStopReason generate(const std::vector<LlmToken>& input, const LlmGenerationParameters& parameters,
                           const std::function<void(const QString&)>& onPiece,
                           const std::atomic<bool>& stop) override;

    int threads() const { return m_threads; }
    // The threads the context computes generated tokens on now: all of
    // threads() when they were given, else the count measured fastest.
    int threadsInUse() const;
    // The threads the context computes a prompt's micro-batches on now.
    int batchThreadsInUse() const { return m_batchThreadsInUse; }
    // The size of the pool the generated tokens compute on: threadsInUse(),
    // or more while a look times fewer threads than the count it started from.
    int tokenPoolThreads() const { return m_tokenPool; }
    // How many tokens of the last generation's input came from the cache.
    int reusedPromptTokens() const { return m_reused; }

private:
    static bool shouldAbort(void* self);
    void useFreeProcessors();
    // Sets the pools for the counts in use and gives the context those counts.
    void useCounts();
    ggml_threadpool* poolOf(int threads);
    // Attaches the pools of the token and the micro-batch counts in use.
    void attachPools();
    void pausePools();
    // Times the step that began at `began` and did `work` tokens, and sets the
    // count the next step of its kind computes on.
    void stepMeasured(MeasuredThreadCount* threads, double work, std::chrono::steady_clock::time_point began);
    // Keeps the cached tokens the input begins with and returns how many;
    // at least the input's last token is left to evaluate, for its logits.
    std::size_t keepCachedPrefix(const std::vector<LlmToken>& input);
    void forgetCache();
    // Evaluates the input from `start`; false when the stop flag cut it short.
    bool evaluatePrompt(const std::vector<LlmToken>& input, std::size_t start);
    // Decodes one generated token; the llama_decode result.
    int32_t decodeToken(LlmToken token);
    // A new context of `cells` cells over the loaded model; null when llama.cpp refuses it.
    llama_context* openContext(int cells);
    // Makes the context hold at least `cells` (at most contextTokens()),
    // keeping the cached tokens.
    void reserveCells(int cells);
    // Replaces the context with one of `cells`, the cached tokens' keys and
    // values copied into it; false when no context of that size could be made
    // (the old one is restored when possible).
    bool replaceContext(int cells);

    int m_threads;
    int m_contextLimit;
    std::unique_ptr<FreeProcessors> m_freeProcessors;
    std::unique_ptr<MeasuredThreadCount> m_promptThreads;
    std::unique_ptr<MeasuredThreadCount> m_tokenThreads;
    int m_threadsInUse;
    int m_batchThreadsInUse;
    // The sizes of the pools attached for the tokens and the micro-batches.
    int m_tokenPool;
    int m_batchPool;
    int m_contextCeiling = 0; // contextTokens() of the loaded model
    llama_model* m_model = nullptr;
    llama_context* m_context = nullptr;
    // Index n - 1: the pool of n threads, once a step computed on n.
    std::vector<ggml_threadpool*> m_pools;
    // The tokens whose keys and values the context holds, from position 0.
    std::vector<LlmToken> m_cached;
    int m_reused = 0;
    std::unique_ptr<LlamaCppTokenizer> m_tokenizer;
    quint64 m_footprint = 0;
    const std::atomic<bool>* m_stop = nullptr;
};

} // namespace qm
