// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/MainThread.h"
#include "link/InMemoryLinkTransport.h"
#include "link/LinkCrypto.h"
#include "link/LinkCredentialStore.h"
#include "link/ManualLinkClock.h"
#include "link/QMTaskQueueStore.h"
#include "link/QuillmarshLink.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace qm::test {

// A hello as a phone holding `credential` seals it, or as a recording of one
// replays it.
inline QByteArray sealedHello(const QMLinkCredential& credential, double now)
{
    QMLinkMessage hello = QMLinkMessage::make(QMLinkMessage::Kind::hello, QUuid::createUuid(), now);
    hello.text = QString::fromLatin1(QByteArray(16, 'n').toBase64());
    return linkcrypto::seal(hello, linkcrypto::directionKey(credential, false), now);
}

// An answer engine the test drives: every call waits until the test answers it.
class ScriptedEngine {
public:
    struct Call {
        QString system;
        QString prompt;
        std::optional<QByteArray> image;
        std::stop_token stop;
        QuillmarshLink::Completion done;
    };

    QuillmarshLink::GenerateHandler handler()
    {
        return [this](const QString& system, const QString& prompt, const std::optional<QByteArray>& image,
                      std::stop_token stop, QuillmarshLink::Completion done) {
            calls.push_back(Call{system, prompt, image, stop, std::move(done)});
        };
    }
    void answer(const QString& text)
    {
        Call call = std::move(calls.front());
        calls.pop_front();
        call.done(text, nullptr);
    }
    void fail(std::exception_ptr error)
    {
        Call call = std::move(calls.front());
        calls.pop_front();
        call.done(std::nullopt, error);
    }

    std::deque<Call> calls;
};

// A task-queue executor the test runs by hand: until it does, no job has
// run, so whatever the main thread did meanwhile touched no queue file. The
// jobs run on a thread of the test's own.
class HeldExecutor {
public:
    PhoneTaskQueue::Executor executor()
    {
        return [this](std::function<void()> job) {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        };
    }
    std::size_t waiting()
    {
        std::lock_guard lock(m_mutex);
        return m_jobs.size();
    }
    // Runs the jobs waiting now, in order, off the main thread.
    void runWaiting()
    {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(m_mutex);
            batch.swap(m_jobs);
        }
        std::thread worker([&] {
            for (auto& job : batch) {
                if (isMainThread())
                    ranOnMainThread = true;
                job();
                ++ran;
            }
        });
        worker.join();
    }
    // Runs jobs and the main thread's events until `condition` holds. The
    // wait is bounded by time, not by a number of rounds: the other end's
    // queue works on a thread of its own, which a loaded machine may run only
    // after many quick rounds have gone.
    bool runUntil(const std::function<bool()>& condition)
    {
        return static_cast<bool>(pumpUntil([&] {
            if (condition())
                return true;
            runWaiting();
            drainMainThread();
            return condition();
        }));
    }

    std::atomic<bool> ranOnMainThread{false};
    std::atomic<int> ran{0};

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
};

// Opens `link`'s task queue on `folder` and waits until it is open.
inline void openTaskQueue(QuillmarshLink& link, const QString& folder)
{
    std::optional<std::optional<QString>> outcome;
    link.configureTaskStore(folder, [&](std::optional<QString> error) { outcome = error; });
    EXPECT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    EXPECT_FALSE(outcome && *outcome) << (outcome && *outcome ? (*outcome)->toStdString() : std::string());
}

// Waits until the task queues of `links` have run every job and handed back
// every outcome, including the jobs those outcomes asked for in turn.
inline void settleTaskQueues(std::initializer_list<const QuillmarshLink*> links)
{
    const auto idle = [&] {
        return std::all_of(links.begin(), links.end(),
                           [](const QuillmarshLink* l) { return !l->taskQueue() || l->taskQueue()->idle(); });
    };
    for (int round = 0; round < 100; ++round) {
        EXPECT_TRUE(QM_PUMP_UNTIL(idle()));
        drainMainThread();
        if (idle())
            return;
    }
    ADD_FAILURE() << "the task queues never came to rest";
}

// Stores `task` straight into `link`'s queue (on its worker) and waits.
inline void storeTask(QuillmarshLink& link, const QMQueuedTask& task)
{
    link.taskQueue()->run([task](QMTaskQueueStore& store) { store.save(task); });
    settleTaskQueues({&link});
}

// This computer and a test phone joined in memory, with one clock, one
// keyring and a task queue on each side.
struct LinkPair {
    ManualLinkClock clock;
    InMemoryUserDefaults computerDefaults;
    InMemoryUserDefaults phoneDefaults;
    InMemoryKeychain keychain;
    LinkCredentialStore credentials{keychain};
    InMemoryLinkTransport computerTransport{QStringLiteral("192.168.1.10")};
    InMemoryLinkTransport phoneTransport{QStringLiteral("192.168.1.20")};
    QTemporaryDir folders;
    ScriptedEngine engine;
    PhoneTaskQueue::Executor computerExecutor; // empty: the queue's own worker
    QuillmarshLink computer{true, {computerTransport, clock, computerDefaults, &credentials, computerExecutor}};
    QuillmarshLink phone{false, {phoneTransport, clock, phoneDefaults, nullptr}};
    std::vector<QMLinkMessage> toPhone; // what the phone received, in order

    explicit LinkPair(bool withStores = true, PhoneTaskQueue::Executor executor = {})
        : computerExecutor(std::move(executor))
    {
        InMemoryLinkTransport::join(computerTransport, phoneTransport);
        if (withStores) {
            openTaskQueue(computer, folders.filePath(QStringLiteral("computer")));
            openTaskQueue(phone, folders.filePath(QStringLiteral("phone")));
        }
        computer.setGenerateHandler(engine.handler());
        QObject::connect(&phone, &QuillmarshLink::messageReceived,
                         [this](const QMLinkMessage& message) { toPhone.push_back(message); });
    }

    void startComputer()
    {
        std::optional<std::optional<QString>> outcome;
        computer.start([&](std::optional<QString> e) { outcome = e; });
        ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
        ASSERT_FALSE(*outcome) << (*outcome)->toStdString();
        settle();
    }

    // Both task queues at rest.
    void settle() { settleTaskQueues({&computer, &phone}); }
    const QHash<QUuid, QMQueuedTask>& computerRecords() const { return computer.taskQueue()->records(); }
    const QHash<QUuid, QMQueuedTask>& phoneRecords() const { return phone.taskQueue()->records(); }

    // Starts both ends and waits for the handshake.
    void pair()
    {
        startComputer();
        phone.startBrowsing(*computer.credential());
        ASSERT_TRUE(QM_PUMP_UNTIL(computer.connected() && phone.connected()));
    }

    // The next message the phone receives of `kind` (about `request`, when given).
    std::optional<QMLinkMessage> awaitAtPhone(QMLinkMessage::Kind kind, std::optional<QUuid> request = std::nullopt)
    {
        std::optional<QMLinkMessage> found;
        const bool arrived = static_cast<bool>(pumpUntil([&] {
            for (auto it = toPhone.begin(); it != toPhone.end(); ++it) {
                if (it->kind == kind && (!request || it->request == request)) {
                    found = *it;
                    toPhone.erase(it);
                    return true;
                }
            }
            return false;
        }, std::chrono::seconds(5)));
        return arrived ? found : std::nullopt;
    }
};

} // namespace qm::test
