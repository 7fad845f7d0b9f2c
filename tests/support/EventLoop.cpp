// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace qm::test {

namespace {

// How often a wait reads its condition when no event wakes it: a condition can
// change on a worker without posting anything to the main thread.
constexpr std::chrono::milliseconds idleLook{2};

// Rounds of posted work a drain runs at most: work posted by posted work is
// run too, but a view that animates posts without end.
constexpr int drainRounds = 10;

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// One turn of the main thread: waits for at least one event (the idle look
// counts as one) and runs what is queued, then the deletes deferred to it,
// which a loop started outside `exec()` would otherwise never run.
void runOneTurn()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts the events the main thread delivers, but for timers (which keep
// firing without anyone posting them) and the drain's own marker.
class DeliveryCount final : public QObject {
public:
    void reset() { m_count = 0; }
    int count() const { return m_count; }
    void setMarker(const QObject* marker) { m_marker = marker; }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::Timer && receiver != m_marker)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
    const QObject* m_marker = nullptr;
};

// Runs every event posted to the main thread before this call. Posted events
// run in the order they were posted, so once a marker posted now has run, so
// has everything posted before it.
void runEventsPostedSoFar(DeliveryCount& delivered)
{
    bool reached = false;
    QObject marker;
    delivered.setMarker(&marker);
    QMetaObject::invokeMethod(&marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    while (!reached)
        runOneTurn();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delivered.setMarker(nullptr);
}

// A wait's limit, times QM_TEST_WAIT_FACTOR when it is set: the sanitizer
// build (scripts/sanitize) runs everything several times slower, and the
// limits only tell a hang from slow work.
std::chrono::milliseconds scaled(std::chrono::milliseconds limit)
{
    static const int factor = std::max(1, qEnvironmentVariableIntValue("QM_TEST_WAIT_FACTOR"));
    return limit * factor;
}

} // namespace

::testing::AssertionResult pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                                     const char* conditionText)
{
    if (!onMainThread())
        return ::testing::AssertionFailure() << "pumpUntil runs the main thread's events; called on another thread";
    if (condition())
        return ::testing::AssertionSuccess();
    const QDeadlineTimer deadline(scaled(timeout));
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    look.start(idleLook);
    while (true) {
        runOneTurn();
        if (condition())
            return ::testing::AssertionSuccess();
        if (deadline.hasExpired())
            return ::testing::AssertionFailure()
                   << "still false after " << scaled(timeout).count() << " ms of running events: " << conditionText;
    }
}

void drainMainThread()
{
    if (!onMainThread()) {
        ADD_FAILURE() << "drainMainThread runs the main thread's events; called on another thread";
        return;
    }
    DeliveryCount delivered;
    QCoreApplication::instance()->installEventFilter(&delivered);
    for (int round = 0; round < drainRounds; ++round) {
        delivered.reset();
        runEventsPostedSoFar(delivered);
        if (delivered.count() == 0)
            break;
    }
    QCoreApplication::instance()->removeEventFilter(&delivered);
}

} // namespace qm::test
