// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopFileManager.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QStandardPaths>

namespace qm {
namespace {

// A file manager on a private bus that records what it was asked to show.
class RecordingFileManagerService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Grows with every call and is not reset by the service itself, so a test that wants to
    // compare one request alone has to clear it first.
    QStringList shown;
public slots:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        shown += uris;
    }
};

// A message bus of this test alone; skipped where no dbus-daemon is installed.
class PrivateBus {
public:
    PrivateBus()
    {
        // With no daemon found the constructor returns early and m_address stays empty, which is
        // what isRunning reports as not running.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // Without a fork the daemon stays the direct child of m_process, so the kill in the
        // destructor reaches it. The printed address is the only way to learn where this bus
        // listens.
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // canReadLine turns true once a whole line has arrived, so the address is not read half
        // written.
        if (!m_process.waitForStarted() || !QM_PUMP_UNTIL(m_process.canReadLine()))
            return;
        m_address = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // The named connection is dropped before the daemon dies, so the name does not keep
        // pointing at a dead bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("file-manager-test"));
        m_process.kill();
        m_process.waitForFinished();
    }
    bool isRunning() const { return !m_address.isEmpty(); }
    QDBusConnection connection() const
    {
        // Qt keeps connections by name, so asking again gives the connection already open under
        // this name, until the destructor disconnects it.
        return QDBusConnection::connectToBus(m_address, QStringLiteral("file-manager-test"));
    }

private:
    QProcess m_process;
    QString m_address;
};

TEST(DesktopFileManager, WithoutABusTheFoldersOpenWithTheDefaultHandler)
{
    QList<QUrl> opened;
    // Nothing listens at this path, so the manager receives a connection that is not connected.
    DesktopFileManager manager(
        QDBusConnection::connectToBus(u"unix:path=/nonexistent/quillmarsh-test-bus"_qs, u"quillmarsh-no-bus"_qs),
        [&](const QUrl& url) {
            opened << url;
            return true;
        });
    manager.revealFile(QStringLiteral("/home/someone/Documents/a b.txt"));
    manager.openFolder(QStringLiteral("/home/someone/Documents"));
    // The file is reduced to its parent folder, so both calls give the same address. No event loop
    // runs before this check: without a bus the handler is called within the call itself.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/someone/Documents")),
                          QUrl::fromLocalFile(QStringLiteral("/home/someone/Documents"))}));
}

TEST(DesktopFileManager, AFileManagerOnTheBusSelectsTheFileElseTheFolderOpens)
{
    // Declared first and so destroyed last, after the manager and the service that use its
    // connection.
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QDBusConnection connection = bus.connection();
    ASSERT_TRUE(connection.isConnected());
    QList<QUrl> opened;
    DesktopFileManager manager(connection, [&](const QUrl& url) {
        opened << url;
        return true;
    });

    // No file manager on the bus yet: the call fails and the folder opens.
    manager.revealFile(QStringLiteral("/tmp/x/first.txt"));
    // Unlike the case without a bus, the failure comes back as a reply, so the folder opens only
    // after events have been handled.
    ASSERT_TRUE(QM_PUMP_UNTIL(!opened.isEmpty()));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/x"))});

    RecordingFileManagerService service;
    // The object is in place before the name is claimed, so whoever sees the name can already call
    // it. ShowItems is a plain slot, which is why all slots are exported.
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &service,
        QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    manager.revealFile(QStringLiteral("/tmp/x/second file.txt"));
    ASSERT_TRUE(QM_PUMP_UNTIL(!service.shown.isEmpty()));
    EXPECT_EQ(service.shown, QStringList{QStringLiteral("file:///tmp/x/second file.txt")});
    // The file manager's answer travelled back before the answer to a call sent after it.
    QDBusPendingCall ping = connection.asyncCall(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    ASSERT_TRUE(QM_PUMP_UNTIL(ping.isFinished()));
    test::drainMainThread();
    // The one entry is /tmp/x from the first call, made before the service existed.
    EXPECT_EQ(opened.size(), 1) << "a selected file opens no folder";

    // Several files go in one request, so one window selects them all.
    service.shown.clear();
    manager.revealFiles({QStringLiteral("/tmp/x/a.txt"), QStringLiteral("/tmp/y/b c.txt")});
    ASSERT_TRUE(QM_PUMP_UNTIL(service.shown.size() == 2));
    EXPECT_EQ(service.shown, (QStringList{QStringLiteral("file:///tmp/x/a.txt"), QStringLiteral("file:///tmp/y/b c.txt")}));
    manager.revealFiles({});
    test::drainMainThread();
    EXPECT_EQ(opened.size(), 1) << "an empty selection opens nothing";
}

} // namespace
} // namespace qm

#include "DesktopFileManagerTest.moc"
