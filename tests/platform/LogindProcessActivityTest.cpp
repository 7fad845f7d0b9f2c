// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LogindProcessActivity.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QStandardPaths>

#include <poll.h>
#include <unistd.h>

namespace qm {
namespace {

// logind in small: Inhibit answers with the write end of a pipe, so the test
// sees through the read end whether any copy of the descriptor is still open.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    FakeLogind()
    {
        int ends[2] = {-1, -1};
        if (::pipe(ends) == 0) {
            readEnd = ends[0];
            writeEnd = ends[1];
        }
    }
    ~FakeLogind() override
    {
        if (readEnd >= 0)
            ::close(readEnd);
        if (writeEnd >= 0)
            ::close(writeEnd);
    }
    // Whether every copy of the write end is closed (the read end hangs up).
    bool released() const
    {
        pollfd item{readEnd, POLLIN, 0};
        return ::poll(&item, 1, 0) == 1 && (item.revents & POLLHUP) != 0;
    }

    QStringList calls;
    int readEnd = -1;
    int writeEnd = -1;

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        calls << (QStringList{what, who, why, mode}.join(u'|'));
        QDBusUnixFileDescriptor answer(writeEnd);
        // Only the copies travelling to the caller stay open.
        ::close(writeEnd);
        writeEnd = -1;
        return answer;
    }
};

// A message bus of this test alone; skipped where no dbus-daemon is installed.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_process.waitForStarted() || !QM_PUMP_UNTIL(m_process.canReadLine()))
            return;
        m_address = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("logind-test"));
        m_process.kill();
        m_process.waitForFinished();
    }
    bool isRunning() const { return !m_address.isEmpty(); }
    QDBusConnection connection() const { return QDBusConnection::connectToBus(m_address, QStringLiteral("logind-test")); }

private:
    QProcess m_process;
    QString m_address;
};

TEST(LogindProcessActivity, TheInhibitionIsHeldUntilTheActivityEnds)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QDBusConnection connection = bus.connection();
    ASSERT_TRUE(connection.isConnected());
    FakeLogind logind;
    ASSERT_GE(logind.readEnd, 0);
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.login1")));

    LogindProcessActivity activities(connection);
    std::unique_ptr<ProcessActivity::Activity> activity = activities.begin(QStringLiteral("Translating documents"));
    ASSERT_TRUE(QM_PUMP_UNTIL(logind.writeEnd < 0));
    test::drainMainThread();
    EXPECT_EQ(logind.calls, QStringList{QStringLiteral("idle:sleep|Quillmarsh|Translating documents|block")});
    EXPECT_FALSE(logind.released()) << "the descriptor logind gave is kept while the activity lasts";

    activity.reset();
    EXPECT_TRUE(logind.released());
}

TEST(LogindProcessActivity, WithoutABusOrAServiceTheActivityHoldsNothing)
{
    LogindProcessActivity withoutBus(
        QDBusConnection::connectToBus(u"unix:path=/nonexistent/quillmarsh-test-bus"_qs, u"quillmarsh-no-logind"_qs));
    EXPECT_NE(withoutBus.begin(QStringLiteral("Translating documents")), nullptr);

    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    // A bus without logind: the refusal arrives later and is only logged; an
    // activity ended before it came leaves nothing behind.
    LogindProcessActivity unanswered(bus.connection());
    std::unique_ptr<ProcessActivity::Activity> activity = unanswered.begin(QStringLiteral("Translating documents"));
    activity.reset();
    test::drainMainThread();
}

} // namespace
} // namespace qm

#include "LogindProcessActivityTest.moc"
