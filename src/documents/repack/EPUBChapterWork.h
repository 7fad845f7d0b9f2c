// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>

namespace qm::DocumentRepacker {

// What a book run takes from the translation job above it: the job's
// translation of one chapter body, its test for failures worth one more
// attempt, its chapter counter, and the two ways it stops the run.
struct EPUBChapterWork {
    // Text in, translated text out; may block for long and may throw.
    std::function<QString(const QString&)> translate;
    // Whether a failure of `translate` is transient (a second attempt follows).
    std::function<bool(const std::exception_ptr&)> isTransientError;
    // Told before each chapter: (chapter number from 1, chapter count).
    std::function<void(int, int)> progress;
    // The job's cancelled flag, held weakly: a job that is gone stops nothing.
    std::weak_ptr<const std::atomic_bool> ownerCancelled;
    // The job task's own cancellation.
    std::stop_token token;
    // The clock of the pause before a second attempt.
    Clock* clock = &Clock::system();

    // Whether the owner still exists and has been cancelled, or the task has.
    bool cancelled() const;
    // Throws CancellationError when cancelled().
    void throwIfCancelled() const;
};

} // namespace qm::DocumentRepacker
