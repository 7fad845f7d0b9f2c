// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <map>
#include <vector>

namespace qm {

// The thread count of one kind of compute step (a prompt's micro-batches, the
// generated tokens, Whisper's runs), chosen by the speed the steps reach. The
// free-processor count is the first guess; the steps are then timed at the
// guess, at one more and at one fewer, and the fastest is kept, carried on in
// its direction while each move is a clear gain, and then held: a count
// changes only on a gain of `clearGain` or more, so noise does not make it
// flap. A fresh look starts when a request's guess differs from the last
// look's, or `freshLook` after the last look settled. A count much slower
// than the best so far (half its speed) is left after one step, since a
// thread more than the processors free can make a step take many times as
// long. The first step at each count is not timed: it wakes that count's
// threads and runs on cold caches, and timed it made a quiet machine's four
// threads look slower than three. Not thread-safe: one engine's steps at a time.
class MeasuredThreadCount {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        // A count's timing is done after `shortestTiming` of steps and at
        // least `fewestSteps` of them, or after twice `shortestTiming`
        // whatever the number (one long micro-batch tells enough).
        std::chrono::milliseconds shortestTiming{150};
        int fewestSteps = 2;
        double clearGain = 1.1;
        std::chrono::milliseconds freshLook{30'000};
        // Whether a look left unsettled at a request's end starts again from
        // the next request's guess rather than going on: where a request may
        // be one step (a short prompt is one micro-batch), going on would
        // compute a whole request on a count only tried.
        bool looksEndWithTheRequest = false;
    };

    explicit MeasuredThreadCount(int ceiling);
    MeasuredThreadCount(int ceiling, Settings settings);

    // A request starts with `guess` processors free; returns the count of its
    // first step.
    int start(int guess, Clock::time_point now);
    // The same, where a look that begins now times no more than `most`
    // threads (the guess at least): for steps so short that a thread beside
    // another program's busy one stalls the rest at every step's end.
    int start(int guess, Clock::time_point now, int most);
    // The count the next step computes on.
    int current() const { return m_current; }
    // The step just done did `work` (tokens, windows) in `took`; returns the
    // count of the next step.
    int stepDone(double work, Clock::duration took, Clock::time_point now);
    bool settled() const { return m_settled; }
    // The count the look in progress measures the others against (the
    // fastest so far); the settled count once it settled.
    int base() const { return m_base; }

private:
    struct Timing {
        double work = 0;
        double seconds = 0;
        int steps = 0;
        bool warmed = false;
        double rate() const { return seconds > 0 ? work / seconds : 0; }
    };

    void look(int from);
    bool timingDone(const Timing& timing) const;
    void nextCandidate();
    void choose();
    int bounded(int count) const;

    int m_ceiling;
    Settings m_settings;
    int m_guess = 0;
    int m_most = 1;
    int m_base = 1;
    int m_current = 1;
    bool m_settled = false;
    bool m_looked = false;
    Clock::time_point m_settledAt;
    std::vector<int> m_candidates;
    std::map<int, Timing> m_timings;
};

} // namespace qm
