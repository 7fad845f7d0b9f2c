// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

struct ggml_threadpool;
struct whisper_context;

namespace qm {

// The compute threads of one whisper.cpp context: a thread pool for each
// count it computes on, its threads living from one graph to the next and
// polling between them, one pinned to each processor where the pool has a
// thread for every one (ThreadPinning). Without a pool, whisper.cpp starts
// and joins its threads for every graph, some thirty times a second of
// audio, and the kernel places each new thread again.
//
// Only the pool in use runs: the others are paused, and that one too once a
// transcription is finished, so their threads sleep. Not thread-safe: the
// engine's lock guards it.
class WhisperCppThreadPools {
public:
    // `context` must outlive this object's last use(); the context is freed
    // first, then the pools (a freed context no longer reaches them).
    WhisperCppThreadPools(whisper_context* context, int most);
    ~WhisperCppThreadPools();
    WhisperCppThreadPools(const WhisperCppThreadPools&) = delete;
    WhisperCppThreadPools& operator=(const WhisperCppThreadPools&) = delete;

    // Sets the context's graphs to compute on `threads` (clamped to between
    // one and the most); one thread computes on the caller alone.
    void use(int threads);
    // Pauses every pool: its threads sleep until the next use().
    void pause();

    // ggml's polling level between graphs, as llama.cpp's programs use it.
    static constexpr unsigned polling = 50;

private:
    struct Pool {
        ggml_threadpool* threads = nullptr;
        std::vector<int> processors;
    };
    ggml_threadpool* poolOf(int threads);

    whisper_context* m_context;
    std::vector<Pool> m_pools;
    ggml_threadpool* m_inUse = nullptr;
};

} // namespace qm
