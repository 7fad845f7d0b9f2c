// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <mutex>

namespace qm {

// Whether a QObject still lives, for a worker thread that posts to it. A
// QPointer read on another thread can say "alive" just before the object's
// thread frees it, and the post then touches freed memory. Here the object's
// destruction marks it gone under a lock, and `postWhileAlive` posts under the
// same lock: a post either lands before the object starts to go (and the
// object's destruction drops it from the queue) or does not happen. Made on
// any thread; watching ends when this goes, so a long-lived receiver does not
// gather a connection for every job it was handed.
class ReceiverLife {
public:
    explicit ReceiverLife(QObject* receiver)
        : m_state(std::make_shared<State>())
        , m_receiver(receiver)
    {
        if (!receiver) {
            m_state->alive = false;
            return;
        }
        // No context object: the call is direct, on the destroying thread,
        // while the object's base is still whole.
        m_watch = QObject::connect(receiver, &QObject::destroyed, [state = m_state] {
            const std::lock_guard lock(state->mutex);
            state->alive = false;
        });
    }

    ~ReceiverLife() { QObject::disconnect(m_watch); }

    ReceiverLife(const ReceiverLife&) = delete;
    ReceiverLife& operator=(const ReceiverLife&) = delete;

    // Queues `call` on the receiver's thread if the receiver has not started
    // to go; says whether it did.
    template <typename Call>
    bool postWhileAlive(Call call)
    {
        const std::lock_guard lock(m_state->mutex);
        if (!m_state->alive)
            return false;
        return QMetaObject::invokeMethod(m_receiver, std::move(call), Qt::QueuedConnection);
    }

private:
    struct State {
        std::mutex mutex;
        bool alive = true;
    };

    std::shared_ptr<State> m_state;
    QObject* m_receiver;
    QMetaObject::Connection m_watch;
};

} // namespace qm
