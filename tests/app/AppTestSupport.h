// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/LoggedText.h"

#include <QString>
#include <QTest>

#include <functional>

namespace qm::test {

// Runs the event loop until `condition` holds (or the bound passes).
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Lets queued main-thread work run.
inline void processEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The application log as written so far.
inline QString logText()
{
    return loggedLines();
}

} // namespace qm::test
