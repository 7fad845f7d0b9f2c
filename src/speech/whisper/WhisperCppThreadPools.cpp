// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperCppThreadPools.h"

#include "platform/ThreadPinning.h"

#include <whisper.h>

#include <algorithm>

namespace qm {

WhisperCppThreadPools::WhisperCppThreadPools(whisper_context* context, int most)
    : m_context(context), m_pools(std::size_t(std::max(1, most)))
{
}

WhisperCppThreadPools::~WhisperCppThreadPools()
{
    for (Pool& pool : m_pools) {
        if (pool.threads)
            ggml_threadpool_free(pool.threads);
    }
}

ggml_threadpool* WhisperCppThreadPools::poolOf(int threads)
{
    const int count = std::clamp(threads, 1, int(m_pools.size()));
    Pool& pool = m_pools[std::size_t(count - 1)];
    std::vector<int> processors = ThreadPinning::oneEach(count);
    // Made again when the process's processors changed since.
    if (pool.threads && pool.processors != processors) {
        // The back end pauses the pool it lets go of, so it lets go of it
        // before the pool is freed.
        if (pool.threads == m_inUse) {
            whisper_set_threadpool(m_context, nullptr);
            m_inUse = nullptr;
        }
        ggml_threadpool_free(pool.threads);
        pool.threads = nullptr;
    }
    if (!pool.threads) {
        ggml_threadpool_params params = ggml_threadpool_params_default(count);
        params.paused = true;
        params.poll = polling;
        for (int processor : processors) {
            if (processor >= 0 && processor < GGML_MAX_N_THREADS)
                params.cpumask[processor] = true;
        }
        params.strict_cpu = !processors.empty();
        pool.threads = ggml_threadpool_new(&params);
        pool.processors = std::move(processors);
    }
    return pool.threads;
}

void WhisperCppThreadPools::use(int threads)
{
    // A single thread is the caller's own: a pool of one would start none.
    ggml_threadpool* pool = threads > 1 ? poolOf(threads) : nullptr;
    if (pool == m_inUse)
        return;
    // The back end pauses the pool it replaces.
    whisper_set_threadpool(m_context, pool);
    m_inUse = pool;
}

void WhisperCppThreadPools::pause()
{
    for (Pool& pool : m_pools) {
        if (pool.threads)
            ggml_threadpool_pause(pool.threads);
    }
}

} // namespace qm
