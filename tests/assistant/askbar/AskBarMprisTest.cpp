// SPDX-License-Identifier: GPL-3.0-or-later
// The Ask panel's media pausing against players on a private message bus.
#include "AskBarFixture.h"

#include "platform/media/DBusMprisPlayback.h"
#include "support/EventLoop.h"
#include "support/PrivateBus.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>

#include <gtest/gtest.h>

#include <optional>

namespace qm {
namespace {

using test::AskBarWorld;

// A media player's control interface with the status it reports, counting
// the calls it gets.
class FakePlayer final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)

public:
    FakePlayer(QObject* parent, QString status) : QDBusAbstractAdaptor(parent), status(std::move(status)) {}
    QString playbackStatus() const { return status; }

    QString status;
    int pauses = 0;
    int plays = 0;

public slots:
    void Pause()
    {
        ++pauses;
        status = QStringLiteral("Paused");
    }
    void Play()
    {
        ++plays;
        status = QStringLiteral("Playing");
    }
};

// Two players on a bus of the test's own: the first plays, the second is paused.
struct TwoPlayers {
    test::PrivateBus bus;
    QObject firstObject;
    QObject secondObject;
    FakePlayer* first = new FakePlayer(&firstObject, QStringLiteral("Playing"));
    FakePlayer* second = new FakePlayer(&secondObject, QStringLiteral("Paused"));
    std::optional<QDBusConnection> firstBus;
    std::optional<QDBusConnection> secondBus;

    bool publish()
    {
        if (bus.address().isEmpty())
            return false;
        firstBus = QDBusConnection::connectToBus(bus.address(), QStringLiteral("first-player"));
        secondBus = QDBusConnection::connectToBus(bus.address(), QStringLiteral("second-player"));
        const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
        return firstBus->registerObject(path, &firstObject, QDBusConnection::ExportAdaptors) &&
               firstBus->registerService(QStringLiteral("org.mpris.MediaPlayer2.first")) &&
               secondBus->registerObject(path, &secondObject, QDBusConnection::ExportAdaptors) &&
               secondBus->registerService(QStringLiteral("org.mpris.MediaPlayer2.second"));
    }
    QDBusConnection asker() const { return QDBusConnection::connectToBus(bus.address(), QStringLiteral("ask-bar")); }

    ~TwoPlayers()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("first-player"));
        QDBusConnection::disconnectFromBus(QStringLiteral("second-player"));
        QDBusConnection::disconnectFromBus(QStringLiteral("ask-bar"));
    }
};

// One full pause round: what it reports once every player has answered.
QStringList pauseRound(MprisPlayback& playback)
{
    std::optional<QStringList> paused;
    playback.pausePlaying([&](const QStringList& names) { paused = names; });
    EXPECT_TRUE(QM_PUMP_UNTIL(paused.has_value()));
    return paused.value_or(QStringList{});
}

TEST(AskBarMpris, PausesOnlyThePlayingPlayerAndResumesOnlyIt)
{
    TwoPlayers players;
    ASSERT_TRUE(players.publish()) << "no private bus";
    auto playback = std::make_shared<DBusMprisPlayback>(players.asker());
    AskBarWorld world(playback);

    ASSERT_TRUE(world.controller->showPanel());
    ASSERT_TRUE(QM_PUMP_UNTIL(players.first->pauses == 1));
    // A second show: the first player no longer plays, the second never did.
    ASSERT_TRUE(world.controller->showPanel());
    EXPECT_EQ(pauseRound(*playback), QStringList{});
    EXPECT_EQ(players.first->pauses, 1);
    EXPECT_EQ(players.second->pauses, 0);

    world.controller->closePanel();
    ASSERT_TRUE(QM_PUMP_UNTIL(players.first->plays == 1));
    // A round after the resume has passed every call sent before it; the
    // first plays again, so it pauses it again.
    EXPECT_EQ(pauseRound(*playback), QStringList{QStringLiteral("org.mpris.MediaPlayer2.first")});
    EXPECT_EQ(players.second->plays, 0);
}

TEST(AskBarMpris, APlayerThatLeftTheBusIsNotStarted)
{
    TwoPlayers players;
    ASSERT_TRUE(players.publish()) << "no private bus";
    DBusMprisPlayback playback(players.asker());
    EXPECT_EQ(pauseRound(playback), QStringList{QStringLiteral("org.mpris.MediaPlayer2.first")});
    ASSERT_TRUE(QM_PUMP_UNTIL(players.first->pauses == 1));
    players.firstBus->unregisterService(QStringLiteral("org.mpris.MediaPlayer2.first"));
    playback.play({QStringLiteral("org.mpris.MediaPlayer2.first"), QStringLiteral("org.mpris.MediaPlayer2.second")});
    // The second is on the bus and gets Play, as asked; the first is gone.
    ASSERT_TRUE(QM_PUMP_UNTIL(players.second->plays == 1));
    EXPECT_EQ(players.first->plays, 0);
}

TEST(AskBarMpris, WithoutABusNothingIsPausedAndThePanelStillWorks)
{
    auto playback = std::make_shared<DBusMprisPlayback>(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/quillmarsh-test-bus"), QStringLiteral("quillmarsh-no-bus")));
    EXPECT_EQ(pauseRound(*playback), QStringList{});
    AskBarWorld world(playback);
    ASSERT_TRUE(world.controller->showPanel());
    EXPECT_FALSE(world.controller->pausedMedia());
    world.controller->closePanel();
    EXPECT_FALSE(world.controller->panel().isVisible());
    QDBusConnection::disconnectFromBus(QStringLiteral("quillmarsh-no-bus"));
}

} // namespace
} // namespace qm

#include "AskBarMprisTest.moc"
