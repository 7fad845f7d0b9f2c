// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/DBusMprisPlayers.h"

#include "support/PrivateBus.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QCoreApplication>
#include <QEventLoop>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qm {
namespace {

// The two interfaces a browser's player publishes, with the properties the
// watcher reads.
class FakePlayerRoot final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)

public:
    explicit FakePlayerRoot(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    QString identity() const { return QStringLiteral("Mozilla Firefox"); }
};

class FakePlayerState final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)

public:
    explicit FakePlayerState(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    QVariantMap metadata() const
    {
        return {{QStringLiteral("xesam:url"), QStringLiteral("https://www.youtube.com/watch?v=abc")},
                {QStringLiteral("xesam:title"), QStringLiteral("A talk - YouTube")},
                {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath("/org/mpris/track/1"))}};
    }
    QString playbackStatus() const { return QStringLiteral("Playing"); }
};

TEST(DBusMprisPlayers, ReadsThePageABrowserPlaysFromItsPlayer)
{
    test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QDBusConnection publisher = QDBusConnection::connectToBus(bus.address(), QStringLiteral("publisher"));
    ASSERT_TRUE(publisher.isConnected());
    QObject player;
    new FakePlayerRoot(&player);
    new FakePlayerState(&player);
    ASSERT_TRUE(publisher.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player,
                                         QDBusConnection::ExportAdaptors));
    ASSERT_TRUE(publisher.registerService(QStringLiteral("org.mpris.MediaPlayer2.firefox.instance_1_7")));

    // The publisher answers from this thread's event loop; the reader asks
    // from a worker, as the watcher does.
    QList<MprisPlayer> players;
    std::atomic<bool> done = false;
    std::thread reader([&] {
        DBusMprisPlayers mpris(QDBusConnection::connectToBus(bus.address(), QStringLiteral("reader")));
        players = mpris.players();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    reader.join();

    ASSERT_EQ(players.size(), 1);
    EXPECT_EQ(players[0], (MprisPlayer{QStringLiteral("org.mpris.MediaPlayer2.firefox.instance_1_7"),
                                       QStringLiteral("Mozilla Firefox"),
                                       QStringLiteral("https://www.youtube.com/watch?v=abc"),
                                       QStringLiteral("A talk - YouTube"), true}));
    QDBusConnection::disconnectFromBus(QStringLiteral("publisher"));
    QDBusConnection::disconnectFromBus(QStringLiteral("reader"));
}

TEST(DBusMprisPlayers, NoBusIsNoPlayer)
{
    DBusMprisPlayers mpris(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/quillmarsh-test-bus"),
                                                         QStringLiteral("quillmarsh-no-bus")));
    EXPECT_TRUE(mpris.players().isEmpty());
}

} // namespace
} // namespace qm

#include "DBusMprisPlayersTest.moc"
