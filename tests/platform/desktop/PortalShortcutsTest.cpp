// SPDX-License-Identifier: GPL-3.0-or-later
// The hold-to-talk key and the global chords where there is no X server: a
// fake desktop portal on a private message bus answers the global shortcuts'
// requests and reports the bound key going down and up.
#include "platform/desktop/GlobalChordHotkey.h"
#include "platform/desktop/PortalRightCommandMonitor.h"
#include "platform/desktop/PortalShortcutSession.h"
#include "support/EventLoop.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm {
namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// How the fake answers a request: with a reply and a response of this code
// (0 granted, 1 declined by the user), or with an error reply.
enum class Answer { grant, decline, error };

// The portal's global shortcuts, answering on a thread of its own so the
// caller's blocking calls are served while the test's thread waits in them.
class FakePortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")

public:
    Answer createAnswer = Answer::grant;
    Answer bindAnswer = Answer::grant;

    QList<PortalShortcut> bound() const
    {
        QMutexLocker lock(&m_mutex);
        return m_bound;
    }
    // Responses sent so far; keys sent after them arrive after them.
    int responses() const
    {
        QMutexLocker lock(&m_mutex);
        return m_responses;
    }
    QString session() const
    {
        QMutexLocker lock(&m_mutex);
        return m_session;
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options)
    {
        const QString session = path(QStringLiteral("session"), options.value(QStringLiteral("session_handle_token")));
        {
            QMutexLocker lock(&m_mutex);
            m_session = session;
        }
        return answer(createAnswer, options, {{QStringLiteral("session_handle"), session}});
    }

    // The type named in full, as the bus layer looks it up by name.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session, const QList<qm::PortalShortcut>& shortcuts,
                                  const QString& parentWindow, const QVariantMap& options)
    {
        (void)parentWindow;
        if (session.path() != this->session()) {
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no such session"));
            return {};
        }
        {
            QMutexLocker lock(&m_mutex);
            m_bound = shortcuts;
        }
        return answer(bindAnswer, options, {});
    }

private:
    QString path(const QString& kind, const QVariant& token) const
    {
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return portalPath + QLatin1Char('/') + kind + QLatin1Char('/') + sender + QLatin1Char('/') + token.toString();
    }

    QDBusObjectPath answer(Answer how, const QVariantMap& options, const QVariantMap& results)
    {
        if (how == Answer::error) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not for this application"));
            return {};
        }
        const QString request = path(QStringLiteral("request"), options.value(QStringLiteral("handle_token")));
        QDBusConnection bus = connection();
        // The response follows the reply, as the real portal sends them.
        QTimer::singleShot(0, this, [this, bus, request, how, results]() mutable {
            QDBusMessage response = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                               QStringLiteral("Response"));
            response << uint(how == Answer::grant ? 0 : 1) << results;
            bus.send(response);
            QMutexLocker lock(&m_mutex);
            ++m_responses;
        });
        return QDBusObjectPath(request);
    }

    mutable QMutex m_mutex;
    QList<PortalShortcut> m_bound;
    QString m_session;
    int m_responses = 0;
};

class PortalShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No X server: the chords go to the portal.
        qunsetenv("DISPLAY");
        ASSERT_FALSE(m_bus.address().isEmpty()) << "dbus-daemon did not start";
        PortalShortcutSession::useBus(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("application")));
        m_portalBus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("portal"));
        ASSERT_TRUE(m_portalBus.isConnected());
        m_thread.start();
    }

    void TearDown() override
    {
        m_thread.quit();
        m_thread.wait();
        delete m_portal;
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("application"));
    }

    // Puts the fake portal on the bus under the desktop portal's name.
    FakePortal& publishPortal(Answer create, Answer bind)
    {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        m_portal = new FakePortal;
        m_portal->createAnswer = create;
        m_portal->bindAnswer = bind;
        m_portal->moveToThread(&m_thread);
        EXPECT_TRUE(m_portalBus.registerObject(portalPath, m_portal, QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(m_portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        return *m_portal;
    }

    // What the desktop sends when the user presses (or lets go of) a bound key.
    void sendKey(const QString& signal, const QString& session, const QString& id)
    {
        QDBusMessage message = QDBusMessage::createSignal(portalPath, shortcutsInterface, signal);
        message << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1000) << QVariantMap();
        m_portalBus.send(message);
    }

    test::PrivateBus m_bus;
    QDBusConnection m_portalBus{QString()};
    QThread m_thread;
    FakePortal* m_portal = nullptr;
};

TEST_F(PortalShortcutsTest, TheBoundHoldKeyPressesAndReleasesAndAChordFiresOnce)
{
    FakePortal& portal = publishPortal(Answer::grant, Answer::grant);

    PortalRightCommandMonitor monitor;
    monitor.setTrigger(RightCommandMonitor::Trigger::rightAlt);
    monitor.shortcutDescription = QStringLiteral("Hold to dictate");
    int presses = 0;
    int releases = 0;
    monitor.onPress = [&] { ++presses; };
    monitor.onRelease = [&] { ++releases; };
    ASSERT_TRUE(monitor.start());
    // Created and bound: two responses.
    ASSERT_TRUE(QM_PUMP_UNTIL(portal.responses() == 2));
    ASSERT_EQ(portal.bound().size(), 1);
    EXPECT_EQ(portal.bound()[0].id, QStringLiteral("hold-to-talk"));
    EXPECT_EQ(portal.bound()[0].options.value(QStringLiteral("description")).toString(), QStringLiteral("Hold to dictate"));
    EXPECT_EQ(portal.bound()[0].options.value(QStringLiteral("preferred_trigger")).toString(), QStringLiteral("Alt_R"));
    const QString monitorSession = portal.session();

    // Down and up are one hold; a second down while held is no new hold.
    EXPECT_TRUE(monitor.isActive());
    sendKey(QStringLiteral("Activated"), monitorSession, QStringLiteral("hold-to-talk"));
    sendKey(QStringLiteral("Activated"), monitorSession, QStringLiteral("hold-to-talk"));
    ASSERT_TRUE(QM_PUMP_UNTIL(presses == 1));
    EXPECT_TRUE(monitor.isHeld());
    sendKey(QStringLiteral("Deactivated"), monitorSession, QStringLiteral("hold-to-talk"));
    ASSERT_TRUE(QM_PUMP_UNTIL(releases == 1));
    EXPECT_FALSE(monitor.isHeld());

    GlobalChordHotkey chord;
    chord.description = QStringLiteral("Listen");
    int fired = 0;
    chord.onTrigger = [&] { ++fired; };
    ASSERT_TRUE(chord.registerChord(49, GlobalChordHotkey::control | GlobalChordHotkey::option));
    ASSERT_TRUE(QM_PUMP_UNTIL(portal.responses() == 4));
    ASSERT_EQ(portal.bound().size(), 1);
    EXPECT_EQ(portal.bound()[0].id, QStringLiteral("chord-%1").arg(chord.id()));
    EXPECT_EQ(portal.bound()[0].options.value(QStringLiteral("description")).toString(), QStringLiteral("Listen"));
    EXPECT_EQ(portal.bound()[0].options.value(QStringLiteral("preferred_trigger")).toString(),
              QStringLiteral("CTRL+ALT+space"));
    const QString chordSession = portal.session();
    EXPECT_NE(chordSession, monitorSession);
    const QString chordId = portal.bound()[0].id;

    // Each session hears only its own key; a chord fires on the press alone.
    sendKey(QStringLiteral("Activated"), chordSession, chordId);
    sendKey(QStringLiteral("Deactivated"), chordSession, chordId);
    ASSERT_TRUE(QM_PUMP_UNTIL(fired == 1));
    test::drainMainThread();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(presses, 1);
    sendKey(QStringLiteral("Activated"), monitorSession, chordId);
    test::drainMainThread();
    EXPECT_EQ(fired, 1);

    // Shift alone would take a letter from all typing: the portal is never asked.
    GlobalChordHotkey shiftOnly;
    EXPECT_FALSE(shiftOnly.registerChord(37, GlobalChordHotkey::shift));
    test::drainMainThread();
    EXPECT_EQ(portal.bound().size(), 1);

    // Unregistered, the chord no longer fires; stopped, the monitor holds nothing.
    chord.unregister();
    sendKey(QStringLiteral("Activated"), chordSession, chordId);
    sendKey(QStringLiteral("Activated"), monitorSession, QStringLiteral("hold-to-talk"));
    ASSERT_TRUE(QM_PUMP_UNTIL(presses == 2));
    monitor.stop();
    ASSERT_TRUE(QM_PUMP_UNTIL(releases == 2));
    EXPECT_FALSE(monitor.isActive());
    EXPECT_EQ(fired, 1);
}

TEST_F(PortalShortcutsTest, APortalThatRefusesGivesFalseOrEndsTheSession)
{
    struct Case {
        const char* name;
        Answer create;
        Answer bind;
        bool started; // what start and register say at once
    };
    const Case cases[] = {
        {"create refused with an error", Answer::error, Answer::grant, false},
        {"binding refused with an error", Answer::grant, Answer::error, true},
        {"binding declined by the user", Answer::grant, Answer::decline, true},
        {"session declined", Answer::decline, Answer::grant, true},
    };
    FakePortal& portal = publishPortal(Answer::grant, Answer::grant);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        portal.createAnswer = c.create;
        portal.bindAnswer = c.bind;
        PortalRightCommandMonitor monitor;
        int presses = 0;
        monitor.onPress = [&] { ++presses; };
        EXPECT_EQ(monitor.start(), c.started);
        GlobalChordHotkey chord;
        int fired = 0;
        chord.onTrigger = [&] { ++fired; };
        EXPECT_EQ(chord.registerChord(15, GlobalChordHotkey::command), c.started);
        // Once the portal has answered, neither is active, and a key the
        // desktop reports anyway reaches neither.
        EXPECT_TRUE(QM_PUMP_UNTIL(!monitor.isActive(), std::chrono::seconds(5)));
        sendKey(QStringLiteral("Activated"), portal.session(), QStringLiteral("hold-to-talk"));
        sendKey(QStringLiteral("Activated"), portal.session(), QStringLiteral("chord-%1").arg(chord.id()));
        test::drainMainThread();
        EXPECT_EQ(presses, 0);
        EXPECT_EQ(fired, 0);
    }
}

TEST_F(PortalShortcutsTest, NoPortalOnTheBusGivesFalse)
{
    PortalRightCommandMonitor monitor;
    EXPECT_FALSE(monitor.start());
    EXPECT_FALSE(monitor.isActive());
    GlobalChordHotkey chord;
    EXPECT_FALSE(chord.registerChord(49, GlobalChordHotkey::control));
    // An unknown key is refused before the portal is asked.
    EXPECT_TRUE(GlobalChordHotkey::triggerName(7, 0).isEmpty());
}

TEST(PortalShortcutsForPlatform, WaylandGetsThePortalAndUnknownDesktopsNone)
{
    EXPECT_TRUE(RightCommandMonitor::forPlatform(QStringLiteral("wayland"))->hasBackEnd());
    EXPECT_TRUE(RightCommandMonitor::forPlatform(QStringLiteral("wayland-egl"))->hasBackEnd());
    EXPECT_FALSE(RightCommandMonitor::forPlatform(QStringLiteral("offscreen"))->hasBackEnd());
}

} // namespace
} // namespace qm

#include "PortalShortcutsTest.moc"
