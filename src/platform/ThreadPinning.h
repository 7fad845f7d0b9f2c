// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>

#include <sched.h>

#include <optional>
#include <vector>

namespace qm {

// Where a compute pool's threads are pinned, and the calling thread's own
// processors kept while a pool pins it.
//
// ggml's threads wait for each other at a barrier after every step. Where
// the pool has a thread for every processor the process may run on and a
// background job holds each processor, none is idle, and the kernel, which
// moves threads off a busy processor far less eagerly than onto an idle one,
// kept two of four threads on one processor for 0.87 s of a 3.2 s
// transcription (perf sched) and left another processor to the job, so
// every barrier waited on a turn (Whisper Small at 3.0-3.4x real time beside
// nice-19 loops on all four processors, 4.2-4.4x pinned, as quiet). With
// one thread to each processor no choice is left to go wrong. A smaller pool
// is not pinned: which processors are best for it changes with the other
// programs, and an unpinned thread can still move.
//
// ggml pins the thread that computes with a pool to one processor and
// leaves it so; an object of this type gives that thread back the
// processors it had when the object was made, as it ends.
class ThreadPinning {
public:
    ThreadPinning();
    ~ThreadPinning();
    ThreadPinning(const ThreadPinning&) = delete;
    ThreadPinning& operator=(const ThreadPinning&) = delete;

    // The processors, lowest first, that a pool of `threads` pins one thread
    // each to: all of `allowed` when there are exactly as many, else none.
    static std::vector<int> oneEach(const QSet<int>& allowed, int threads);
    // As above, over this process's affinity mask.
    static std::vector<int> oneEach(int threads);

private:
    std::optional<cpu_set_t> m_processors;
};

} // namespace qm
