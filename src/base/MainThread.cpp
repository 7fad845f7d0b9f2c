// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace qm {

// Both functions ask for the application object afresh on each call; while none exists, no thread
// counts as the main one.
bool isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void postToMainThread(std::function<void()> work)
{
    auto* app = QCoreApplication::instance();
    if (app == nullptr || !work)
        return;
    // Queued even when the caller is already on the main thread, so the work never runs inside
    // this call.
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace qm
