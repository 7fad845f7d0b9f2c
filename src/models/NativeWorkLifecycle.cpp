// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/NativeWorkLifecycle.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "base/ThreadContract.h"

#include <QPointer>
#include <QPromise>

#include <atomic>
#include <utility>

namespace qm {

// One admitted piece of work: how to stop it and how to learn it has ended.
struct NativeWorkLifecycle::Pending {
    std::stop_source stop;
    // Passes a stop of the admitting caller on to the work while it runs.
    std::optional<std::stop_callback<std::function<void()>>> callerStop;
    // Finishes on the main thread when the task has ended, whatever its
    // outcome; carries no error.
    QFuture<void> ended;
};

namespace {

// Reports a task's end once: when it has run, or, when it is destroyed without
// having run, as cancelled, so neither its caller nor the drain waits for it.
class TaskEnd {
public:
    explicit TaskEnd(std::function<void(std::exception_ptr)> finishOnMain)
        : m_finishOnMain(std::move(finishOnMain))
    {
    }
    ~TaskEnd() { report(std::make_exception_ptr(CancellationError())); }
    TaskEnd(const TaskEnd&) = delete;
    TaskEnd& operator=(const TaskEnd&) = delete;

    void report(std::exception_ptr error)
    {
        if (m_reported.exchange(true))
            return;
        postToMainThread([finish = m_finishOnMain, error] { finish(error); });
    }

private:
    std::function<void(std::exception_ptr)> m_finishOnMain;
    std::atomic_bool m_reported{false};
};

QFuture<void> cancelledFuture()
{
    QPromise<void> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(CancellationError()));
    promise.finish();
    return promise.future();
}

// Waits for each future in turn, the next only once the previous has ended.
// The futures finish on the main thread, so every step runs there.
void waitInTurn(std::shared_ptr<QList<QFuture<void>>> futures, qsizetype next, std::shared_ptr<QPromise<void>> done)
{
    if (next == futures->size()) {
        done->finish();
        return;
    }
    (*futures)[next].then([futures, next, done] { waitInTurn(futures, next + 1, done); });
}

} // namespace

NativeWorkLifecycle::NativeWorkLifecycle(QObject* parent)
    : NativeWorkLifecycle({}, parent)
{
}

NativeWorkLifecycle::NativeWorkLifecycle(TaskStarter startTask, QObject* parent)
    : QObject(parent)
    , m_startTask(std::move(startTask))
{
    // The pool is declared after the starter; it is only used once a task starts.
    if (!m_startTask)
        m_startTask = [this](std::function<void()> task) {
            m_pool.start([task = std::move(task)](std::stop_token) { task(); });
        };
}

NativeWorkLifecycle::~NativeWorkLifecycle()
{
    // The pool drains next; work that runs ends once it sees its stop.
    m_sealed = true;
    for (const auto& pending : std::as_const(m_pending))
        pending->stop.request_stop();
}

QFuture<void> NativeWorkLifecycle::admit(std::function<void(std::stop_token)> body, std::stop_token caller)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_sealed || caller.stop_requested())
        return cancelledFuture();
    m_hasAdmittedWork = true;
    const QUuid id = QUuid::createUuid();

    auto pending = std::make_shared<Pending>();
    std::function<void()> forwardStop = [stop = pending->stop]() mutable { stop.request_stop(); };
    pending->callerStop.emplace(std::move(caller), std::move(forwardStop));
    auto ended = std::make_shared<QPromise<void>>();
    pending->ended = ended->future();
    ended->start();
    m_pending.insert(id, pending);

    auto result = std::make_shared<QPromise<void>>();
    QFuture<void> future = result->future();
    result->start();
    QPointer<NativeWorkLifecycle> self(this);
    // The work's outcome reaches its caller on the main thread, after the
    // work has left `pending`.
    auto taskEnd = std::make_shared<TaskEnd>([self, id, ended, result](std::exception_ptr error) {
        ended->finish();
        if (self)
            self->end(id);
        if (error)
            result->setException(error);
        result->finish();
    });
    m_startTask([body = std::move(body), token = pending->stop.get_token(), taskEnd]() mutable {
        std::exception_ptr error;
        try {
            throwIfCancelled(token);
            body(token);
        } catch (...) {
            error = std::current_exception();
        }
        taskEnd->report(error);
    });
    return future;
}

void NativeWorkLifecycle::end(const QUuid& id)
{
    m_pending.remove(id);
}

QFuture<void> NativeWorkLifecycle::sealAndDrain()
{
    QM_EXPECT_MAIN_THREAD();
    m_sealed = true;
    const QList<std::shared_ptr<Pending>> snapshot = m_pending.values();
    for (const auto& pending : snapshot)
        pending->stop.request_stop();
    auto futures = std::make_shared<QList<QFuture<void>>>();
    for (const auto& pending : snapshot)
        futures->append(pending->ended);
    auto done = std::make_shared<QPromise<void>>();
    QFuture<void> drained = done->future();
    done->start();
    waitInTurn(futures, 0, done);
    return drained;
}

} // namespace qm
