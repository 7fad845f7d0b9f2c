// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/EventLoop.h"

#include <QProcess>

#include <chrono>

namespace qm::test {

// Starting the application offscreen loads its whole window; quitting follows.
inline constexpr std::chrono::milliseconds startAndQuitBound = std::chrono::seconds(90);

// Runs the main thread's events until the started application `process`
// ends; one still running at the bound is killed. True when it ended by itself.
inline bool endsWithinBound(QProcess& process)
{
    const bool ended = QM_PUMP_UNTIL(process.state() == QProcess::NotRunning, startAndQuitBound);
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    return ended;
}

} // namespace qm::test
