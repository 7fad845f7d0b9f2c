// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace qm::test {

// Runs the main thread's event loop until `done` holds or `limit` (real time)
// passes; the result is the last value of `done`.
template <typename Predicate>
bool processEventsUntil(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace qm::test
