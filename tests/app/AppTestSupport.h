#pragma once

#include "core/QuillmarshLog.h"

#include <QFile>
#include <QString>
#include <QTest>

#include <chrono>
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
    QuillmarshLog::drain(std::chrono::seconds(5));
    QFile file(QuillmarshLog::fileURL());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace qm::test
