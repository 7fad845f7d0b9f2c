// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LogindProcessActivity.h"

#include "platform/SystemLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <memory>
#include <mutex>

namespace qm {

namespace {

void logLine(const QString& message)
{
    SystemLog::write(SystemLog::Level::Info, QStringLiteral("activity"), message);
}

// What one inhibition holds: the descriptor once logind answered, whether
// the activity has already ended (then the descriptor is dropped on arrival),
// and the watcher of the call while its answer is awaited. Whichever comes
// first, the answer or the end, schedules the watcher's deletion, so a call
// never answered (a bus that goes away, an activity ended at once) leaves
// neither the watcher nor this behind.
struct InhibitHold {
    std::mutex lock;
    QDBusUnixFileDescriptor descriptor;
    bool ended = false;
    QDBusPendingCallWatcher* watcher = nullptr;

    // Under `lock`. deleteLater may be called from any thread; the watcher
    // goes on its own thread's next turn, and an answer already queued for
    // it is dropped with it (the bus library closes a descriptor it carried).
    void dropWatcher()
    {
        if (watcher)
            watcher->deleteLater();
        watcher = nullptr;
    }
};

class LogindActivity final : public ProcessActivity::Activity {
public:
    explicit LogindActivity(std::shared_ptr<InhibitHold> hold) : m_hold(std::move(hold)) {}
    ~LogindActivity() override
    {
        if (!m_hold)
            return;
        const std::lock_guard guard(m_hold->lock);
        m_hold->ended = true;
        m_hold->dropWatcher();
        // Closing the duplicate logind gave us lifts the inhibition.
        m_hold->descriptor = QDBusUnixFileDescriptor();
    }

private:
    std::shared_ptr<InhibitHold> m_hold;
};

} // namespace

ProcessActivity& ProcessActivity::system()
{
    static LogindProcessActivity activity;
    return activity;
}

LogindProcessActivity::LogindProcessActivity(QDBusConnection connection) : m_connection(std::move(connection)) {}

std::unique_ptr<ProcessActivity::Activity> LogindProcessActivity::begin(const QString& reason)
{
    if (!m_connection.isConnected()) {
        logLine(QStringLiteral("No system bus: \"") + reason + QStringLiteral("\" runs without holding off sleep"));
        return std::make_unique<LogindActivity>(nullptr);
    }
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("Inhibit"));
    message << QStringLiteral("idle:sleep") << QStringLiteral("Quillmarsh") << reason << QStringLiteral("block");
    auto hold = std::make_shared<InhibitHold>();
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(message));
    hold->watcher = watcher;
    // The hold is captured weakly: the watcher it owns must not keep it.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [weakHold = std::weak_ptr<InhibitHold>(hold), reason](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
            const std::shared_ptr<InhibitHold> hold = weakHold.lock();
            if (!hold)
                return;
            const std::lock_guard guard(hold->lock);
            if (hold->ended)
                return; // the watcher's deletion is already scheduled
            hold->dropWatcher();
            if (reply.isError()) {
                logLine(QStringLiteral("logind refused to hold off sleep for \"") + reason
                        + QStringLiteral("\": ") + reply.error().message());
                return;
            }
            hold->descriptor = reply.value();
        });
    return std::make_unique<LogindActivity>(std::move(hold));
}

} // namespace qm
