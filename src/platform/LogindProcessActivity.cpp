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

// What one inhibition holds: the descriptor once logind answered, and whether
// the activity has already ended (then the descriptor is dropped on arrival).
struct InhibitHold {
    std::mutex lock;
    QDBusUnixFileDescriptor descriptor;
    bool ended = false;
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
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [hold, reason](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
            call->deleteLater();
            if (reply.isError()) {
                logLine(QStringLiteral("logind refused to hold off sleep for \"") + reason
                        + QStringLiteral("\": ") + reply.error().message());
                return;
            }
            const std::lock_guard guard(hold->lock);
            if (!hold->ended)
                hold->descriptor = reply.value();
        });
    return std::make_unique<LogindActivity>(std::move(hold));
}

} // namespace qm
