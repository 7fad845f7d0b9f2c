// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>

namespace qm {

// Admits native work (model loading, text generation) of the local language
// model engine, each piece on a thread of the lifecycle's own pool with its
// own stop source, and remembers it until it ends. At termination `sealAndDrain` refuses new work,
// stops everything admitted and waits for it, so the engine releases its model
// only once no native work can touch it. Main thread only; the work itself
// runs on its thread and sees its stop token.
class NativeWorkLifecycle final : public QObject {
    Q_OBJECT

public:
    // Starts a task: runs `task` on a thread of the lifecycle's pool. Tests
    // replace it to hold tasks back before they run. A task destroyed without
    // having run (a pool that drained drops what has not started) ends its
    // work as cancelled.
    using TaskStarter = std::function<void(std::function<void()> task)>;

    explicit NativeWorkLifecycle(QObject* parent = nullptr);
    explicit NativeWorkLifecycle(TaskStarter startTask, QObject* parent = nullptr);
    // Stops every admitted piece of work and waits for those running.
    ~NativeWorkLifecycle() override;

    // Runs `work` as a new task and yields its value, or its error unchanged.
    // Fails with CancellationError without starting it when the lifecycle is
    // sealed or `caller` has been stopped; a later stop of `caller` stops the
    // work. The work also fails with CancellationError when it is stopped
    // before it begins. The future finishes on the main thread, after the
    // work has left `pendingCount`.
    template <typename T>
    QFuture<T> run(std::function<T(std::stop_token)> work, std::stop_token caller = {});

    // Seals the lifecycle, stops every admitted piece of work (all of them
    // before waiting for any) and finishes once each has ended. Never fails.
    QFuture<void> sealAndDrain();

    // Refuses new work from now on, without waiting; never undone.
    void seal() { m_sealed = true; }
    bool isSealed() const { return m_sealed; }
    // True once any work has been admitted, for good: the engine synchronises
    // the GPU at termination only when native work ever ran.
    bool hasAdmittedWork() const { return m_hasAdmittedWork; }
    // Admitted work that has not ended yet.
    int pendingCount() const { return int(m_pending.size()); }

private:
    struct Pending;

    // Admits `body`, which stores its own value; the future carries its error.
    QFuture<void> admit(std::function<void(std::stop_token)> body, std::stop_token caller);
    void end(const QUuid& id);

    TaskStarter m_startTask;
    QHash<QUuid, std::shared_ptr<Pending>> m_pending;
    bool m_sealed = false;
    bool m_hasAdmittedWork = false;
    // Enough threads that admitted work never queues behind other work: each
    // piece waits for the engine's gate on its thread, where its caller's stop
    // ends the wait at once. Last: going away waits for what runs.
    static constexpr int taskThreads = 16;
    WorkPool m_pool{taskThreads};
};

template <typename T>
QFuture<T> NativeWorkLifecycle::run(std::function<T(std::stop_token)> work, std::stop_token caller)
{
    if constexpr (std::is_void_v<T>) {
        return admit(std::move(work), std::move(caller));
    } else {
        auto value = std::make_shared<std::optional<T>>();
        auto body = [work = std::move(work), value](std::stop_token token) { value->emplace(work(token)); };
        return admit(std::move(body), std::move(caller)).then([value] { return std::move(**value); });
    }
}

} // namespace qm
