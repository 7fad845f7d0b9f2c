// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/AvahiDiscovery.h"
#include "link/LinkHarness.h"
#include "link/AvahiTcpTransport.h"
#include "link/InMemoryLinkDiscovery.h"
#include "link/LinkCredentialStore.h"
#include "link/LinkCrypto.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/ManualLinkClock.h"
#include "link/QuillmarshLink.h"
#include "link/SeenMessageStore.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>

#include <sys/stat.h>

namespace qm {
namespace {

using namespace std::chrono_literals;
using Kind = QMLinkMessage::Kind;

// Runs the phone link over real loopback sockets, while the clock, settings and keyring stay in
// memory and, except in the last test, discovery does too. Two kinds of client meet the computer:
// a second QuillmarshLink in the phone role, and a raw socket that writes its own length-prefixed
// frames and can leave the protocol at a chosen step. A raw client sends the pairing's id, reads
// an empty frame as acceptance, sends a sealed hello and reads a welcome. Sockets progress while
// events are pumped; back-offs and the five-second limit expire when a test advances the manual
// clock.
QByteArray frame(const QByteArray& payload)
{
    // The four header bytes may start uninitialised because the big-endian length overwrites all
    // of them. A payload of 3 bytes goes out as 00 00 00 03 and then the payload; an empty one is
    // four zero bytes.
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), out.data());
    return out + payload;
}

// A device on the network that speaks the framing by hand, from `from`
// (every 127.x.y.z address reaches this machine).
struct RawPeer {
    QTcpSocket socket;
    // Latched by the disconnected signal and never reset, so a close stays visible however late a
    // test looks.
    bool closed = false;

    // With a `context`, names the pairing as soon as it is connected.
    explicit RawPeer(quint16 port, const QHostAddress& from = QHostAddress(QHostAddress::LocalHost),
                     const QByteArray& context = {})
    {
        // Both handlers are connected before connectToHost, so neither transition can be missed.
        // They capture `this`, so a peer has to stay at one address for as long as its socket
        // lives.
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
        if (!context.isEmpty())
            QObject::connect(&socket, &QTcpSocket::connected, [this, context] { socket.write(frame(context)); });
        // Binding first fixes the source address the computer sees, which is what its back-off
        // goes by. After connectToHost it would be too late to choose.
        socket.bind(from);
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    // The state check also covers an attempt that never got connected, for which no disconnected
    // signal comes.
    bool gone() const { return closed || socket.state() == QAbstractSocket::UnconnectedState; }
    // Names the pairing and waits for the computer to accept it.
    bool invite(const QByteArray& context) { return send(context) && receive() == QByteArray(); }
    // Works straight after construction: Qt buffers the write, and the wait completes the
    // connection first. True means bytes were handed to the system, not that the computer has read
    // or accepted them.
    bool send(const QByteArray& payload)
    {
        socket.write(frame(payload));
        return socket.waitForBytesWritten(2000);
    }
    // The next frame, or nothing when the connection closed first.
    std::optional<QByteArray> receive()
    {
        // The buffer lives for one call, so bytes that arrive behind the first frame are dropped
        // with it. Use this where the computer sends one frame and then waits for the peer.
        QByteArray buffer;
        // Pumping events, rather than blocking on the socket, lets the computer in this same
        // process run and reply.
        const bool got = static_cast<bool>(test::pumpUntil([&] {
            buffer += socket.readAll();
            // The size test comes first so that the header is read only when whole. A length of 3
            // needs 7 bytes in all, and an empty frame is complete at 4.
            return buffer.size() >= 4 && buffer.size() >= 4 + qsizetype(qFromBigEndian<quint32>(buffer.constData()));
        }, 5s));
        // The predicate does not look at `closed`, so after a close the result arrives only when
        // the five seconds run out.
        if (!got)
            return std::nullopt;
        // An empty frame gives an empty array, not nullopt. Callers compare with QByteArray() to
        // tell acceptance from silence.
        return buffer.mid(4, qFromBigEndian<quint32>(buffer.constData()));
    }
};

// This computer and a phone over loopback TCP, found through discovery in memory.
struct TcpPair {
    // The order of the members matters: each link is built from the transport, clock and settings
    // above it, and is destroyed before them.
    ManualLinkClock clock;
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    LinkCredentialStore credentials{keychain};
    InMemoryLinkDiscovery computerDiscovery;
    InMemoryLinkDiscovery phoneDiscovery;
    AvahiTcpTransport computerTransport{computerDiscovery, clock};
    AvahiTcpTransport phoneTransport{phoneDiscovery, clock};
    QuillmarshLink computer{true, {computerTransport, clock, defaults, &credentials}};
    InMemoryUserDefaults phoneDefaults;
    // The phone role has no credential store; it is handed its credential through startBrowsing().
    QuillmarshLink phone{false, {phoneTransport, clock, phoneDefaults, nullptr}};

    TcpPair()
    {
        InMemoryLinkDiscovery::join(computerDiscovery, phoneDiscovery);
        computer.start();
    }
    // Dereferences the credential, so the computer must have been started and must not have been
    // revoked.
    QByteArray context() const { return linkjson::uuidText(computer.credential()->id).toUtf8(); }
    // Stamped with the manual clock's present time, so its age grows only as a test advances that
    // clock.
    QByteArray sealedHello() const { return test::sealedHello(*computer.credential(), clock.now()); }
};

// What this computer keeps across a restart of the application: its keyring,
// its settings and its data folder.
struct ComputerHome {
    // Both runs share this clock, so time goes on across the restart instead of starting again.
    ManualLinkClock clock;
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    LinkCredentialStore credentials{keychain};
    // Deleted together with this object, so the home has to outlive the runs that use it.
    QTemporaryDir folder;
    QString seenFile() const { return folder.filePath(QStringLiteral("PhoneLink/seen-messages.json")); }
};

// One run of the application over that home, listening once started.
struct ComputerRun {
    // Declared before the link, which receives its address, so the store is still there while the
    // link is being destroyed.
    SeenMessageStore seen;
    InMemoryLinkDiscovery discovery;
    AvahiTcpTransport transport;
    QuillmarshLink computer;

    explicit ComputerRun(ComputerHome& home)
        : seen(home.seenFile()), transport(discovery, home.clock),
          computer(true, {transport, home.clock, home.defaults, &home.credentials, {}, &seen})
    {
        // Tests wait for running() before they use the credential or the port of a run.
        computer.start();
    }
    QByteArray context() const { return linkjson::uuidText(computer.credential()->id).toUtf8(); }
};

// The paired phone, found through discovery in memory.
struct TcpPhone {
    InMemoryLinkDiscovery discovery;
    AvahiTcpTransport transport;
    InMemoryUserDefaults defaults;
    QuillmarshLink phone;

    TcpPhone(InMemoryLinkDiscovery& computer, LinkClock& clock)
        : transport(discovery, clock), phone(false, {transport, clock, defaults, nullptr})
    {
        // Only makes the computer discoverable. Nothing connects until the test calls
        // startBrowsing() with a credential.
        InMemoryLinkDiscovery::join(computer, discovery);
    }
};

TEST(LinkOverTcp, ThisComputerAndATestPhonePairOverLoopback)
{
    TcpPair link;
    ASSERT_TRUE(link.computer.running());
    ASSERT_NE(link.computerTransport.port(), 0);
    // The credential is passed over in memory, so no pairing code has to be typed or parsed here.
    link.phone.startBrowsing(*link.computer.credential());
    // Each side learns of the connection in its own time, so both are waited for before the status
    // texts are compared.
    ASSERT_TRUE(QM_PUMP_UNTIL(link.computer.connected() && link.phone.connected()));
    EXPECT_EQ(link.computer.status(), QString::fromUtf8(linktext::phoneConnected));
    EXPECT_EQ(link.phone.status(), QString::fromUtf8(linktext::computerConnected));
}

TEST(LinkOverTcp, LiveQuestionsAreAnsweredCutRefusedAndCancelledOverLoopback)
{
    TcpPair link;
    test::ScriptedEngine engine;
    link.computer.setGenerateHandler(engine.handler());
    link.phone.startBrowsing(*link.computer.credential());
    ASSERT_TRUE(QM_PUMP_UNTIL(link.computer.connected() && link.phone.connected()));
    std::optional<QString> outcome;
    const auto ask = [&](const QString& prompt) {
        // Cleared before each question; otherwise the next wait would end at once on the previous
        // outcome.
        outcome.reset();
        link.phone.requestAnswer(prompt, QString(), std::nullopt, [&](std::optional<QString> answer, std::exception_ptr error) {
            // A refusal arrives as an exception pointer and is recorded by its text key, so
            // answers and refusals can be compared through one variable. An exception of another
            // type would leave the callback.
            try {
                if (error)
                    std::rethrow_exception(error);
                outcome = answer;
            } catch (const LinkTextError& e) {
                outcome = e.key();
            }
        });
    };
    ask(QStringLiteral("long answer please"));
    ASSERT_TRUE(QM_PUMP_UNTIL(!engine.calls.empty()));
    // An answer that is too long is cut, not refused: of 30000 characters the phone gets the first
    // 24000.
    engine.answer(QString(30000, 'a'));
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    EXPECT_EQ(*outcome, QString(24000, 'a'));

    // A prompt is treated differently from an answer: 24001 characters are turned down whole, with
    // a text that asks the user to split the material.
    ask(QString(24001, 'p'));
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    EXPECT_EQ(*outcome, QStringLiteral("Разделите длинный материал на части."));

    ask(QStringLiteral("stop me"));
    ASSERT_TRUE(QM_PUMP_UNTIL(!engine.calls.empty()));
    link.phone.cancelAnswer();
    // Waits until the cancellation has crossed the connection and reached the engine's stop token.
    // Only then is the late answer given, which must not replace the outcome of the stop.
    ASSERT_TRUE(QM_PUMP_UNTIL(engine.calls.front().stop.stop_requested()));
    engine.answer(QStringLiteral("ignored"));
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    EXPECT_EQ(*outcome, QStringLiteral("Задача остановлена."));

    link.computer.setProcessingPaused(true);
    ask(QStringLiteral("while paused"));
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    // The refusal is compared in the form phoneTextOf() gives it, not as the text the computer
    // shows itself.
    EXPECT_EQ(*outcome, phoneTextOf(QString::fromUtf8(linktext::processingPaused)));
}

TEST(LinkOverTcp, APhoneWithTheWrongSecretIsDroppedWhileTheServiceStaysAdvertised)
{
    TcpPair link;
    // The copy keeps the pairing's id and changes only the secret. The invitation still names a
    // known pairing, so it is the sealed part that fails.
    QMLinkCredential wrong = *link.computer.credential();
    wrong.secret = QByteArray(32, 'w');
    link.phone.startBrowsing(wrong);
    ASSERT_TRUE(QM_PUMP_UNTIL(link.phone.status() == QString::fromUtf8(linktext::reconnecting)));
    EXPECT_FALSE(link.computer.connected());
    EXPECT_TRUE(link.computer.running());
    EXPECT_TRUE(link.computerDiscovery.publishing());

    InMemoryUserDefaults otherDefaults;
    InMemoryLinkDiscovery rightDiscovery;
    InMemoryLinkDiscovery::join(link.computerDiscovery, rightDiscovery);
    AvahiTcpTransport rightTransport(rightDiscovery, link.clock);
    QuillmarshLink right(false, {rightTransport, link.clock, otherDefaults, nullptr});
    link.phone.disconnect(); // both phones share the loopback address, and its back-off
    right.startBrowsing(*link.computer.credential());
    // There is no event to wait for when nothing should happen, so the pending work is drained
    // before the check. The clock has not moved, so the address is still held back.
    test::drainMainThread();
    EXPECT_FALSE(link.computer.connected()) << "the address that failed waits a second";
    link.clock.advance(1s);
    // Browses afresh once the second has passed, as the earlier attempt fell within the back-off.
    right.startBrowsing(*link.computer.credential());
    ASSERT_TRUE(QM_PUMP_UNTIL(link.computer.connected() && right.connected()));
}

TEST(LinkOverTcp, ARecordedHandshakeReplayedOnANewConnectionIsRefused)
{
    TcpPair link;
    // Sealed once and sent twice, so the second connection presents exactly the same bytes.
    const QByteArray hello = link.sealedHello();
    {
        RawPeer first(link.computerTransport.port());
        ASSERT_TRUE(first.send(link.context()));
        ASSERT_EQ(first.receive(), QByteArray()) << "the invitation is accepted";
        ASSERT_TRUE(first.send(hello));
        ASSERT_TRUE(first.receive()) << "a welcome comes back";
        ASSERT_TRUE(QM_PUMP_UNTIL(link.computer.connected()));
        // Drops the connection at once. The computer has to notice the loss and be listening again
        // before the replay starts.
        first.socket.abort();
    }
    ASSERT_TRUE(QM_PUMP_UNTIL(!link.computer.connected() && link.computer.running()));
    RawPeer second(link.computerTransport.port());
    ASSERT_TRUE(second.send(link.context()));
    // The clock has not moved since the first connection ended, yet the invitation is accepted:
    // losing a connection after a good handshake puts no wait on its address. The refusal
    // therefore falls on the hello itself.
    ASSERT_EQ(second.receive(), QByteArray());
    ASSERT_TRUE(second.send(hello));
    EXPECT_TRUE(QM_PUMP_UNTIL(second.closed || second.socket.state() != QAbstractSocket::ConnectedState));
    EXPECT_FALSE(link.computer.connected());
    EXPECT_TRUE(link.computer.running());
}

TEST(LinkOverTcp, AHandshakeReplayedAfterARestartIsRefusedAndTheLinkKeepsListening)
{
    ComputerHome home;
    QByteArray recorded;
    {
        ComputerRun first(home);
        ASSERT_TRUE(QM_PUMP_UNTIL(first.computer.running()));
        recorded = test::sealedHello(*first.computer.credential(), home.clock.now());
        RawPeer phone(first.transport.port());
        ASSERT_TRUE(phone.invite(first.context()));
        ASSERT_TRUE(phone.send(recorded));
        ASSERT_TRUE(phone.receive()) << "the first run welcomes the hello";
        ASSERT_TRUE(QM_PUMP_UNTIL(first.computer.connected()));
    } // the application quits
    // The `struct` keyword is needed because a function named stat hides the type.
    struct stat file {};
    ASSERT_EQ(::stat(QFile::encodeName(home.seenFile()).constData(), &file), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(file.st_mode & 0777, 0600u);

    home.clock.advance(200s); // well within the hello's 300 s
    // Has the same keyring and seen-messages file as the first run but a new discovery and
    // transport. The hello still fits the pairing and is young enough, so only the stored record
    // can give it away.
    ComputerRun second(home);
    ASSERT_TRUE(QM_PUMP_UNTIL(second.computer.running()));
    RawPeer replayer(second.transport.port());
    ASSERT_TRUE(replayer.invite(second.context()));
    ASSERT_TRUE(replayer.send(recorded));
    EXPECT_TRUE(QM_PUMP_UNTIL(replayer.gone())) << "no welcome for a hello of the last run";
    EXPECT_FALSE(second.computer.connected());
    EXPECT_TRUE(second.computer.running());
    EXPECT_TRUE(second.discovery.publishing());

    home.clock.advance(1s); // the replayer shares the phone's address, and its back-off
    TcpPhone phone(second.discovery, home.clock);
    phone.phone.startBrowsing(*second.computer.credential());
    EXPECT_TRUE(QM_PUMP_UNTIL(second.computer.connected() && phone.phone.connected()));
}

TEST(LinkOverTcp, AConnectionWhoseFirstSealedPacketFailsIsClosedAloneAndTheLinkKeepsListening)
{
    TcpPair link;
    RawPeer stranger(link.computerTransport.port());
    ASSERT_TRUE(stranger.invite(link.context()));
    ASSERT_TRUE(stranger.send(link.sealedHello()));
    ASSERT_TRUE(stranger.receive()) << "a welcome comes back";
    ASSERT_TRUE(QM_PUMP_UNTIL(link.computer.connected()));
    // The frame itself is sound, 40 bytes announced and 40 sent, so the failure comes when the
    // packet is opened and not from its length.
    ASSERT_TRUE(stranger.send(QByteArray(40, 'j')));
    EXPECT_TRUE(QM_PUMP_UNTIL(stranger.gone()));
    EXPECT_FALSE(link.computer.connected());
    EXPECT_TRUE(link.computer.running());
    EXPECT_EQ(link.computer.status(), QString::fromUtf8(linktext::waitingForPhone));
    EXPECT_TRUE(link.computerDiscovery.publishing());

    link.clock.advance(1s); // the back-off of the loopback address
    link.phone.startBrowsing(*link.computer.credential());
    ASSERT_TRUE(QM_PUMP_UNTIL(link.computer.connected() && link.phone.connected()));
}

TEST(LinkOverTcp, IdleSocketsHeldFromOneOrManyAddressesDoNotKeepThePairedPhoneOut)
{
    const struct {
        int firstAddress; // 127.0.0.x; the phone's own is 127.0.0.1
        int addresses;    // the sockets take them in turn
        int sockets;
        bool namePairing; // the pairing's id is advertised: anyone can name it
    } cases[] = {
        {1, 1, 8, false}, // the phone's own address
        {2, 1, 24, false}, // another device
        {2, 1, 8, true},
        {10, 40, 40, false},
        {10, 12, 12, true}, // twelve devices, each naming the pairing and keeping silent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sockets << " sockets from " << c.addresses << " addresses at 127.0.0."
                                        << c.firstAddress << (c.namePairing ? " naming the pairing" : ""));
        // A new pair for each case, so no back-off or open socket carries over from the last one.
        TcpPair link;
        const quint16 port = link.computerTransport.port();
        const QByteArray context = c.namePairing ? link.context() : QByteArray();
        // Held by pointer because a peer can be neither copied nor moved, while the vector grows
        // and entries are replaced.
        std::vector<std::unique_ptr<RawPeer>> idle;
        const auto open = [&](int index) {
            const QString from = QStringLiteral("127.0.0.%1").arg(c.firstAddress + index % c.addresses);
            return std::make_unique<RawPeer>(port, QHostAddress(from), context);
        };
        // Every socket the computer closes is opened again at once.
        const auto hold = [&] {
            for (std::size_t i = 0; i < idle.size(); ++i) {
                if (idle[i]->gone())
                    idle[i] = open(int(i));
            }
            while (int(idle.size()) < c.sockets)
                idle.push_back(open(int(idle.size())));
        };
        hold();
        // The comma expression calls hold() on every check, so sockets closed meanwhile are
        // reopened before the states are tested.
        ASSERT_TRUE(QM_PUMP_UNTIL((hold(), std::all_of(idle.begin(), idle.end(), [](const auto& socket) {
            return socket->socket.state() == QAbstractSocket::ConnectedState;
        }))));
        // Lets the computer deal with the idle connections before the phone starts, so the phone
        // really competes with them.
        test::drainMainThread();
        // The link's clock stands still: the phone's reconnect would need it
        // to move, so only its first connection can get through.
        link.phone.startBrowsing(*link.computer.credential());
        EXPECT_TRUE(QM_PUMP_UNTIL((hold(), link.computer.connected() && link.phone.connected()), 5s));
    }
}

TEST(LinkOverTcp, AConnectionThatNamesNoPairingIsClosedAfterFiveSeconds)
{
    TcpPair link;
    const quint16 port = link.computerTransport.port();
    RawPeer silent(port);
    ASSERT_TRUE(QM_PUMP_UNTIL(silent.socket.state() == QAbstractSocket::ConnectedState));
    // The computer must have taken the connection before the clock moves; otherwise its five
    // seconds would start later than the test assumes.
    test::drainMainThread();
    // Tests both sides of the limit: at 4999 ms the socket is still open, and 1 ms more makes
    // exactly 5000.
    link.clock.advance(4999ms);
    test::drainMainThread();
    EXPECT_FALSE(silent.gone());
    link.clock.advance(1ms);
    EXPECT_TRUE(QM_PUMP_UNTIL(silent.gone(), 5s));
    EXPECT_TRUE(link.computer.running());
    EXPECT_EQ(link.computerTransport.port(), port) << "the listener stays";
}

TEST(LinkOverTcp, FramesOverTheCapOrBeforeTheAnswerEndTheConnection)
{
    TcpPair link;
    RawPeer oversizedContext(link.computerTransport.port());
    // Sent as the first frame, where the pairing's id belongs.
    ASSERT_TRUE(oversizedContext.send(QByteArray(65, 'c')));
    EXPECT_TRUE(QM_PUMP_UNTIL(oversizedContext.closed));

    RawPeer huge(link.computerTransport.port());
    ASSERT_TRUE(huge.send(link.context()));
    ASSERT_EQ(huge.receive(), QByteArray());
    // Only a header is sent, announcing one byte more than the largest packet. The computer has to
    // close on the length alone, as no body ever follows.
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian(quint32(linkcrypto::largestPacket + 1), header.data());
    huge.socket.write(header);
    EXPECT_TRUE(QM_PUMP_UNTIL(huge.closed));
    EXPECT_TRUE(link.computer.running());
}

TEST(LinkOverTcp, WithoutADiscoveryDaemonThePortStillListensAndTheStatusSaysWhy)
{
    ManualLinkClock clock;
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    LinkCredentialStore credentials(keychain);
    InMemoryLinkDiscovery discovery;
    // Set before start(), so the computer's first attempt to publish already finds no daemon.
    discovery.setAvailable(false);
    AvahiTcpTransport transport(discovery, clock);
    QuillmarshLink computer(true, {transport, clock, defaults, &credentials});
    computer.start();
    ASSERT_TRUE(QM_PUMP_UNTIL(computer.status() == QString::fromUtf8(linktext::waitingNotDiscoverable)));
    RawPeer peer(transport.port());
    EXPECT_TRUE(QM_PUMP_UNTIL(peer.socket.state() == QAbstractSocket::ConnectedState));
}

TEST(LinkOverTcp, TheAvahiDiscoveryPublishesOrSaysTheDaemonIsMissing)
{
    AvahiDiscovery discovery;
    // The spies are attached before publish(), so even a signal emitted during that call is
    // counted.
    QSignalSpy published(&discovery, &LinkDiscovery::published);
    QSignalSpy unavailable(&discovery, &LinkDiscovery::unavailable);
    QSignalSpy failed(&discovery, &LinkDiscovery::publishFailed);
    discovery.publish(4242, {{"pair", "X"}, {"v", "1"}});
    // The outcome depends on whether the machine has a daemon, so any one of the three signals
    // passes; only silence for ten seconds fails.
    EXPECT_TRUE(QM_PUMP_UNTIL(published.count() + unavailable.count() + failed.count() > 0, 10s));
    discovery.unpublish();
}

} // namespace
} // namespace qm
