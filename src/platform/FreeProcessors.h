// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSet>

#include <chrono>
#include <functional>

namespace qm {

// How many processors an engine's threads may count on right now: the idle
// share of each processor of this process's affinity mask over a window in
// which the engine itself was not computing, summed and rounded, no more than
// the control group's quota and the physical cores, at least one. ggml's
// threads wait for each other at a spinning barrier after every step, so a
// thread more than there are free processors stalls all the others while it
// waits for a turn on a processor another program holds.
//
// The window runs from the end of the engine's last request (`finished()`) to
// the start of the next (`atStart()`); when that is shorter than
// `shortestWindow`, or there was no request yet, `atStart()` waits out the
// rest, since the kernel counts processor time in ticks of 10 ms and a
// shorter window says little. One engine's requests at a time: not
// thread-safe.
class FreeProcessors {
public:
    static constexpr std::chrono::milliseconds shortestWindow{50};

    // `ceiling`: the most threads the engine has (the physical cores it may
    // use); `readStat` gives the text of /proc/stat (tests give fixtures).
    explicit FreeProcessors(int ceiling, std::function<QByteArray()> readStat = {},
                            std::chrono::milliseconds shortest = shortestWindow);

    // The free processors since the last finished(), between 1 and the
    // ceiling; may wait up to the shortest window first.
    int atStart();
    // Starts the next window: the engine's request has ended.
    void finished();
    // The processors of the window the last atStart() counted that were open
    // to a thread of ours: programs at nice 0 took less than a quarter of
    // their time (idle time and niced programs' leave one room). A thread on
    // any other shares the processor with a program as entitled as itself.
    int openProcessors() const { return m_open; }

    // The count from two /proc/stat texts taken `before` and `after` the
    // window, for the processors `allowed` (empty: every one listed), within
    // the quota of a "cpu.max" text and `ceiling`.
    static int count(const QByteArray& before, const QByteArray& after, const QSet<int>& allowed,
                     const QByteArray& cpuMax, int ceiling);
    // How many of the processors `allowed` (empty: every one listed) were
    // open over the window, as openProcessors() counts them.
    static int open(const QByteArray& before, const QByteArray& after, const QSet<int>& allowed);

private:
    int m_ceiling;
    std::function<QByteArray()> m_readStat;
    std::chrono::milliseconds m_shortest;
    QByteArray m_stat;
    std::chrono::steady_clock::time_point m_since;
    int m_open = 0;
};

} // namespace qm
