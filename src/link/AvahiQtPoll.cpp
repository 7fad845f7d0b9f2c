// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/AvahiQtPoll.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/time.h>

#include <memory>

// Avahi declares these two types and leaves them to the adapter.
struct AvahiWatch {
    int fd = -1;
    AvahiWatchCallback callback = nullptr;
    void* userdata = nullptr;
    AvahiWatchEvent happened = AvahiWatchEvent(0);
    // A socket notifier watches one direction, so reading and writing need one each; null means
    // that direction is not watched.
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QSocketNotifier> writable;
};

struct AvahiTimeout {
    AvahiTimeoutCallback callback = nullptr;
    void* userdata = nullptr;
    QTimer timer;
};

namespace qm {

namespace {

void fire(AvahiWatch* w, AvahiWatchEvent event)
{
    // Stored before the callback runs, because the callback may ask watchEvents() what happened.
    w->happened = event;
    w->callback(w, w->fd, event, w->userdata);
}

void watchUpdate(AvahiWatch* w, AvahiWatchEvent event)
{
    const auto notifier = [w](QSocketNotifier::Type type, AvahiWatchEvent fired) {
        auto n = std::make_unique<QSocketNotifier>(w->fd, type);
        QObject::connect(n.get(), &QSocketNotifier::activated, [w, fired] { fire(w, fired); });
        return n;
    };
    // The new mask replaces the old one: AVAHI_WATCH_IN alone makes a read notifier and drops the
    // write one, which would otherwise keep firing while the socket has room.
    w->readable = (event & AVAHI_WATCH_IN) ? notifier(QSocketNotifier::Read, AVAHI_WATCH_IN) : nullptr;
    w->writable = (event & AVAHI_WATCH_OUT) ? notifier(QSocketNotifier::Write, AVAHI_WATCH_OUT) : nullptr;
}

AvahiWatch* watchNew(const AvahiPoll*, int fd, AvahiWatchEvent event, AvahiWatchCallback callback, void* userdata)
{
    auto* w = new AvahiWatch;
    w->fd = fd;
    w->callback = callback;
    w->userdata = userdata;
    watchUpdate(w, event);
    return w;
}

AvahiWatchEvent watchEvents(AvahiWatch* w)
{
    return w->happened;
}

void watchFree(AvahiWatch* w)
{
    // Avahi may free a watch from inside its own callback: the notifier that
    // is signalling must outlive the call, so the watch goes on the next turn.
    if (w->readable)
        w->readable->setEnabled(false);
    if (w->writable)
        w->writable->setEnabled(false);
    // An activation that still arrives before the delete finds a callback that does nothing.
    w->callback = [](AvahiWatch*, int, AvahiWatchEvent, void*) {};
    QTimer::singleShot(0, [w] { delete w; });
}

void timeoutUpdate(AvahiTimeout* t, const struct timeval* tv)
{
    if (!tv) {
        t->timer.stop();
        return;
    }
    struct timeval now {};
    ::gettimeofday(&now, nullptr);
    // Avahi gives a wall-clock moment, QTimer wants a delay: due at 10.2 s with the clock at 9.9 s
    // gives 1000 - 700 = 300 ms. A moment already past gives 0 and fires on the next turn of the
    // loop.
    const long long ms = (tv->tv_sec - now.tv_sec) * 1000LL + (tv->tv_usec - now.tv_usec) / 1000;
    t->timer.start(int(ms < 0 ? 0 : ms));
}

AvahiTimeout* timeoutNew(const AvahiPoll*, const struct timeval* tv, AvahiTimeoutCallback callback, void* userdata)
{
    auto* t = new AvahiTimeout;
    t->callback = callback;
    t->userdata = userdata;
    t->timer.setSingleShot(true);
    // The callback is looked up when the timer fires, so the empty one set by timeoutFree() takes
    // effect.
    QObject::connect(&t->timer, &QTimer::timeout, [t] { t->callback(t, t->userdata); });
    timeoutUpdate(t, tv);
    return t;
}

void timeoutFree(AvahiTimeout* t)
{
    // This may run inside the timer's own signal, so the delete waits a turn, as in watchFree().
    t->timer.stop();
    t->callback = [](AvahiTimeout*, void*) {};
    QTimer::singleShot(0, [t] { delete t; });
}

} // namespace

// The Avahi client keeps the address of this table, so the object has to outlive the client.
AvahiQtPoll::AvahiQtPoll()
{
    m_poll.userdata = this;
    m_poll.watch_new = watchNew;
    m_poll.watch_update = watchUpdate;
    m_poll.watch_get_events = watchEvents;
    m_poll.watch_free = watchFree;
    m_poll.timeout_new = timeoutNew;
    m_poll.timeout_update = timeoutUpdate;
    m_poll.timeout_free = timeoutFree;
}

} // namespace qm
