// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"

namespace qm {

// The threads the translation area's long work runs on, one pool per kind of
// work so that no kind waits behind another: the composition root owns one
// set, which outlives the job controller and every view it serves. Going away
// drains them: each job is asked to stop and those running are waited for.
struct TranslationWorkPools {
    // File, book and subtitle jobs: one at a time, in the order started, so a
    // new job begins only once the one before has wound down.
    WorkPool runs{1};
    // Moving verified results to the Trash; the controller allows one at a time.
    WorkPool deletions{1};
    // Model warm-ups, one after another: the engine loads one model at a time.
    WorkPool warmUps{1};
    // Texts the views send to the model and wait on (a card's translation, a
    // review's paragraph); the engine answers one at a time, and a stopped
    // request winds down beside the newer one.
    WorkPool requests{2};
    // The views' reads, saves, checks and folder counts.
    WorkPool files{4};

    // Drains every pool: later starts run nothing. For the quit sequence and
    // for tests that end what the work refers to.
    void drain()
    {
        files.drain();
        requests.drain();
        warmUps.drain();
        deletions.drain();
        runs.drain();
    }
};

} // namespace qm
