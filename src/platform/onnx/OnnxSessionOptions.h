// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// How a session of the inference runtime is made: how many threads share the
// parallel parts of one run, and how its worker threads wait between them.
struct OnnxSessionOptions {
    // How the runtime's worker threads wait for the next parallel part of a
    // run. Spinning answers it a little sooner, but keeps the workers busy for
    // a while after every run: a caller that does work of its own between many
    // short runs (features, windows) then competes with them for the cores,
    // and on a busy machine loses most of its time to them.
    enum class IdleWorkers { spin, sleep };

    IdleWorkers idleWorkers = IdleWorkers::spin;
    // The threads that share one run's parallel parts, the calling thread
    // among them (the session starts one fewer workers). 0, or less, leaves
    // the runtime's default: one per physical core, for every session alike,
    // which oversubscribes a machine running several sessions side by side.
    int intraOpThreads = 0;
};

} // namespace qm
