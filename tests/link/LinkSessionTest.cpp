// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkHarness.h"
#include "link/LinkTestRecords.h"

#include "link/LinkCrypto.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMTaskQueueStore.h"
#include "link/QMLinkError.h"
#include "link/SeenMessageIds.h"
#include "link/WaitingPeers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace std::chrono_literals;
using Kind = QMLinkMessage::Kind;
using test::LinkPair;

// Status and error texts are compared as QString, while the linktext names are passed in as char
// pointers, so the expected side of a comparison is converted here from UTF-8.
QString key(const char* text)
{
    return QString::fromUtf8(text);
}

// The computer has to start first, because its start provides the credential that the phone then
// browses with. Having a credential is not yet a completed pairing: pairingCompleted() is false
// after the start and turns true once the phone has connected.
TEST(LinkSession, ThisComputerAndThePhonePairAndReachTheConnectedStatus)
{
    LinkPair link;
    link.startComputer();
    EXPECT_EQ(link.computer.status(), key(linktext::waitingForPhone));
    EXPECT_TRUE(link.computer.running());
    const QMLinkCredential credential = *link.computer.credential();
    EXPECT_EQ(link.computer.pairingCode(), credential.pairingCode());
    // The whole map is compared, so an entry too many fails here just as a changed one does. The
    // pairing id is advertised, the secret is not.
    EXPECT_EQ(link.computerTransport.advertisedInfo(),
              (LinkTransport::DiscoveryInfo{{"pair", linkjson::uuidText(credential.id)}, {"v", "1"}}));
    EXPECT_FALSE(link.computer.pairingCompleted());

    link.phone.startBrowsing(credential);
    EXPECT_EQ(link.phone.status(), key(linktext::searchingComputer));
    // Both ends are named in the condition, so the checks below cannot run while one of them is
    // still finishing its handshake.
    ASSERT_TRUE(QM_PUMP_UNTIL(link.computer.connected() && link.phone.connected()));
    EXPECT_EQ(link.computer.status(), key(linktext::phoneConnected));
    EXPECT_EQ(link.phone.status(), key(linktext::computerConnected));
    EXPECT_TRUE(link.computer.supportsTaskQueue());
    EXPECT_TRUE(link.phone.supportsTaskQueue());
    EXPECT_TRUE(link.computer.pairingCompleted());
}

TEST(LinkSession, ARestartKeepsThePairingAndAdvertisesAnew)
{
    LinkPair link;
    link.startComputer();
    const QString code = link.computer.pairingCode();
    // The second start comes without a disconnect in between. It must reuse the stored credential,
    // which shows in the unchanged code, yet advertise again, which takes the count from 1 to 2.
    link.startComputer();
    EXPECT_EQ(link.computer.pairingCode(), code);
    EXPECT_EQ(link.computerTransport.advertiseCount(), 2);
    EXPECT_EQ(link.keychain.writeCount(), 2) << "the key is saved in place, never a second item";
    link.computer.disconnect();
    EXPECT_FALSE(link.computer.hasPairingCode());
    EXPECT_EQ(link.computer.status(), key(linktext::notConnected));
}

// A start whose keychain write fails must leave nothing half done: no running link, no pairing
// code to show and no advertising under a key that was not saved.
TEST(LinkSession, AKeyringThatCannotBeReachedStopsTheStartAndSaysWhy)
{
    LinkPair link;
    link.keychain.failWritesWith(5);
    std::optional<QString> error;
    // Nothing is pumped between this call and the check of the error, so the callback has to run
    // before start() returns.
    link.computer.start([&](std::optional<QString> e) { error = e; });
    EXPECT_EQ(error, key(linktext::keySaveFailed));
    EXPECT_FALSE(link.computer.running());
    EXPECT_FALSE(link.computer.hasPairingCode());
    EXPECT_FALSE(link.computerTransport.advertising());
}

// The context of an invitation has to be the pairing id as uuidText writes it. The second half
// covers the other ground for refusal, a phone that is already connected.
TEST(LinkSession, InvitationsWithoutTheRightContextAreDeclined)
{
    LinkPair link;
    link.startComputer();
    const QString id = linkjson::uuidText(link.computer.credential()->id);
    for (const QByteArray& context : {QByteArray(), id.toLower().toUtf8(),
                                      linkjson::uuidText(QUuid::createUuid()).toUtf8()}) {
        link.computerTransport.injectInvitation(QStringLiteral("192.168.1.66"), context);
        test::drainMainThread();
        EXPECT_FALSE(link.computer.connected());
    }
    link.phone.startBrowsing(*link.computer.credential());
    ASSERT_TRUE(QM_PUMP_UNTIL(link.computer.connected()));
    QObject watcher;
    bool strangerAccepted = false;
    // The watcher is attached after the phone has connected, so the phone's own change of state
    // does not set the flag.
    QObject::connect(&link.computerTransport, &LinkTransport::peerStateChanged, &watcher,
                     [&](LinkTransport::PeerId, LinkTransport::PeerState state) {
                         strangerAccepted |= state == LinkTransport::PeerState::connected;
                     });
    // This context is the right one, so the connected phone is the sole reason left to refuse the
    // invitation.
    link.computerTransport.injectInvitation(QStringLiteral("192.168.1.66"), id.toUtf8());
    EXPECT_FALSE(strangerAccepted) << "while the phone is connected no other device is accepted";
}

// Failures are counted by address and the wait grows. The first failure at 0 s blocks the address
// until 1 s. The second, at 1 s, blocks it for 2 s, so the attempt at 2 s is still refused. The
// link as a whole keeps running, so the paired phone can connect meanwhile.
TEST(LinkSession, ADeviceWithTheWrongSecretIsDroppedAloneWhileAdvertisingContinues)
{
    LinkPair link;
    link.startComputer();
    QMLinkCredential impostor = *link.computer.credential();
    // The id stays right and the secret alone differs, so the invitation is let through and it is
    // the hello that fails.
    impostor.secret = QByteArray(32, 'x');
    const QByteArray context = linkjson::uuidText(impostor.id).toUtf8();
    const QString address = QStringLiteral("192.168.1.66");

    const auto stranger = link.computerTransport.injectInvitation(address, context);
    // The hello carries the test clock's present time, so it cannot be refused for its age and the
    // wrong secret is what decides.
    link.computerTransport.injectPacket(stranger, test::sealedHello(impostor, link.clock.now()));
    EXPECT_TRUE(link.computer.running());
    EXPECT_TRUE(link.computerTransport.advertising());
    EXPECT_EQ(link.computer.status(), key(linktext::waitingForPhone));

    QObject watcher;
    int accepted = 0;
    // Connected after the first invitation, so the count starts at 0 and covers the later attempts
    // alone.
    QObject::connect(&link.computerTransport, &LinkTransport::peerStateChanged, &watcher,
                     [&](LinkTransport::PeerId, LinkTransport::PeerState state) {
                         accepted += state == LinkTransport::PeerState::connected;
                     });
    link.computerTransport.injectInvitation(address, context);
    EXPECT_EQ(accepted, 0) << "the address waits a second before it may try again";
    link.clock.advance(1s);
    const auto second = link.computerTransport.injectInvitation(address, context);
    EXPECT_EQ(accepted, 1);
    // Forty bytes that were not sealed under any key count as a failure in the same way as a hello
    // under the wrong secret.
    link.computerTransport.injectPacket(second, QByteArray(40, 'j'));
    link.clock.advance(1s);
    link.computerTransport.injectInvitation(address, context);
    EXPECT_EQ(accepted, 1) << "the second failure doubles the wait";

    link.phone.startBrowsing(*link.computer.credential());
    ASSERT_TRUE(QM_PUMP_UNTIL(link.computer.connected() && link.phone.connected()))
        << "the paired phone still gets in";
}

// Both packets are genuine, sealed by the paired phone, so the secret does not protect against
// them. The hello is stopped by its remembered id, the task packet by being bound to the
// connection it was sent on.
TEST(LinkSession, ARecordedPacketIsRefusedOnTheSameAndOnANewConnection)
{
    LinkPair link;
    link.pair();
    // The hello is the first packet the phone sends on a connection. It is copied now, before
    // later traffic is recorded behind it.
    const QByteArray recordedHello = link.phoneTransport.sentPackets().front();
    link.phone.submitTask(test::waitingTask(link.computer.credential()->id, link.clock.now()));
    ASSERT_TRUE(link.awaitAtPhone(Kind::taskSnapshot));
    const QByteArray recordedSubmit = link.phoneTransport.sentPackets().back();

    link.computerTransport.dropConnection();
    // After a drop the computer goes back to waiting by itself, without another start. The replay
    // needs that state, since a connected computer would refuse the invitation before looking at
    // the packet.
    ASSERT_TRUE(QM_PUMP_UNTIL(link.computer.running() && !link.computer.connected()));

    // A stranger replays the recorded handshake on a new connection.
    const auto replayer = link.computerTransport.injectInvitation(
        QStringLiteral("192.168.1.66"), linkjson::uuidText(link.computer.credential()->id).toUtf8());
    // The ids of seen messages must outlive the connection they came in on. If they were cleared
    // with each drop, this hello would pass.
    link.computerTransport.injectPacket(replayer, recordedHello);
    EXPECT_FALSE(link.computer.connected()) << "the hello's id was seen within the last 300 s";
    link.clock.advance(1s);
    // Another address than before, so the wait earned by the first attempt cannot be what keeps
    // this one out.
    const auto second = link.computerTransport.injectInvitation(
        QStringLiteral("192.168.1.67"), linkjson::uuidText(link.computer.credential()->id).toUtf8());
    link.computerTransport.injectPacket(second, recordedSubmit);
    EXPECT_FALSE(link.computer.connected()) << "a packet of an earlier connection does not open on a new one";
    EXPECT_TRUE(link.computer.running());
    // The one record is the task submitted before the drop. The replayed submission has added
    // none.
    EXPECT_EQ(link.computerRecords().size(), 1u);
}

// A bad packet on the established connection ends the whole link, running() included. That is
// stricter than a failed hello, which costs just the waiting connection, as nobody has been let in
// at that point.
TEST(LinkSession, TheSamePacketTwiceOnAConnectionFailsTheSecureCheck)
{
    LinkPair link;
    link.pair();
    link.phone.submitTask(test::waitingTask(link.computer.credential()->id, link.clock.now()));
    ASSERT_TRUE(link.awaitAtPhone(Kind::taskSnapshot));
    // An id 100 above the current peer's belongs to no connection of this test. Even an empty
    // packet, which could not be opened, must be ignored when it comes from there.
    link.computerTransport.injectPacket(link.computerTransport.currentPeer() + 100, QByteArray());
    EXPECT_TRUE(link.computer.connected()) << "a packet from another device changes nothing";
    const QByteArray submit = link.phoneTransport.sentPackets().back();
    // The computer has already opened these very bytes once on this connection, so the repetition
    // is the one thing wrong with them.
    link.computerTransport.injectPacket(link.computerTransport.currentPeer(), submit);
    EXPECT_FALSE(link.computer.connected());
    EXPECT_EQ(link.computer.status(), key(linktext::secureCheckFailed));
    EXPECT_FALSE(link.computer.running());
}

// A hello sealed as the paired phone seals it.
QByteArray sealedHello(const LinkPair& link)
{
    // Made from the computer's own credential, which is also the one the phone browses with, and
    // stamped with the test clock's time, so neither secret nor age speaks against it.
    return test::sealedHello(*link.computer.credential(), link.clock.now());
}

// The limit runs for each accepted connection from the moment it opens. Running out counts as a
// failure of the address, which then waits like one that sent a wrong hello, while the advertising
// goes on without a restart.
TEST(LinkSession, AConnectionWithoutAHelloWithinFiveSecondsIsClosedAloneAndItsAddressWaits)
{
    LinkPair link;
    link.startComputer();
    const QByteArray context = linkjson::uuidText(link.computer.credential()->id).toUtf8();
    QObject watcher;
    int accepted = 0;
    QObject::connect(&link.computerTransport, &LinkTransport::peerStateChanged, &watcher,
                     [&](LinkTransport::PeerId, LinkTransport::PeerState state) {
                         accepted += state == LinkTransport::PeerState::connected;
                     });
    const auto silent = link.computerTransport.injectInvitation(QStringLiteral("192.168.1.66"), context);
    ASSERT_EQ(accepted, 1);
    // The complete list is compared: the wait for the hello is the one timer pending, so waiting
    // for a phone has no time limit of its own here.
    EXPECT_EQ(link.clock.pendingDelays(), std::vector<std::chrono::milliseconds>{5s});
    link.clock.advance(5s);
    // This hello would have passed five seconds earlier, so a refusal can come from nothing but
    // the expired limit.
    link.computerTransport.injectPacket(silent, sealedHello(link));
    EXPECT_FALSE(link.computer.connected()) << "its time ran out";
    link.computerTransport.injectInvitation(QStringLiteral("192.168.1.66"), context);
    EXPECT_EQ(accepted, 1) << "the address waits a second before it may try again";
    EXPECT_TRUE(link.computer.running());
    EXPECT_EQ(link.computerTransport.advertiseCount(), 1) << "the listener stays";
    EXPECT_EQ(link.computer.status(), key(linktext::waitingForPhone));
}

// Silent connections may delay the phone but not shut it out. The cases are a single one, two more
// than there are places from one address, and the same number from separate addresses, where no
// address has failed before.
TEST(LinkSession, ConnectionsThatNameThePairingAndKeepSilentDoNotKeepThePairedPhoneOut)
{
    const struct {
        const char* name;
        int silent;
        bool oneAddress;
    } cases[] = {
        {"one", 1, true},
        {"more than there are places, from one address", int(WaitingPeers::places) + 2, true},
        {"more than there are places, each from its own", int(WaitingPeers::places) + 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkPair link;
        link.startComputer();
        const QByteArray context = linkjson::uuidText(link.computer.credential()->id).toUtf8();
        std::vector<LinkTransport::PeerId> silent;
        for (int i = 0; i < c.silent; ++i) {
            // With one address each connection comes from .66. Otherwise i = 0, 1, 2 gives .66,
            // .67, .68 and so on.
            const QString address = QStringLiteral("192.168.1.%1").arg(c.oneAddress ? 66 : 66 + i);
            silent.push_back(link.computerTransport.injectInvitation(address, context));
        }
        link.phone.startBrowsing(*link.computer.credential());
        // Places held by addresses that never failed are not taken from
        // them: the phone gets in once their wait for a hello has run out.
        for (int second = 0; second < 8 && !link.computer.connected(); ++second) {
            // Pending work is handled before the clock moves, so a phone that can already get in
            // does so without using up a second. Eight steps reach past the 5 s limit for a hello
            // and stay well below the 35 s after which the phone stops searching.
            test::drainMainThread();
            if (!link.computer.connected())
                link.clock.advance(1s);
        }
        ASSERT_TRUE(QM_PUMP_UNTIL(link.computer.connected() && link.phone.connected()));
        EXPECT_EQ(link.computer.status(), key(linktext::phoneConnected));
        // The secret and the time of this hello are right. It must still not displace the phone,
        // since it comes in on a connection other than the one taken.
        link.computerTransport.injectPacket(silent.back(), sealedHello(link));
        EXPECT_TRUE(link.computer.connected()) << "a hello on another connection changes nothing";
        EXPECT_TRUE(link.phone.connected());
    }
}

TEST(LinkSession, AWaitingPhoneThatNeverFailedKeepsItsPlaceAgainstNewAddressesThatNeverFailed)
{
    LinkPair link;
    link.startComputer();
    const QByteArray context = linkjson::uuidText(link.computer.credential()->id).toUtf8();
    // The phone's connection, its hello still on the way, then a stranger
    // for every other place and two more.
    const auto phone = link.computerTransport.injectInvitation(QStringLiteral("192.168.1.20"), context);
    // The loop makes places + 1 strangers: places - 1 of them fill what the phone has left and two
    // find no room. Each has its own address, so none has a failure that would rank it below the
    // phone.
    for (int i = 0; i < int(WaitingPeers::places) + 1; ++i)
        link.computerTransport.injectInvitation(QStringLiteral("192.168.1.%1").arg(66 + i), context);
    test::drainMainThread();
    // The hello is injected by hand on the connection opened first, so link.phone takes no part
    // and the computer's side alone is checked.
    link.computerTransport.injectPacket(phone, sealedHello(link));
    EXPECT_TRUE(link.computer.connected()) << "the phone lost its place";
    EXPECT_EQ(link.computer.status(), key(linktext::phoneConnected));
}

// The order of the hellos decides, not the order of the invitations. The impostor is invited first
// and speaks first, and its failure must leave the other waiting connection untouched.
TEST(LinkSession, OfConnectionsWaitingSideBySideTheFirstWhoseHelloPassesIsTaken)
{
    LinkPair link;
    link.startComputer();
    const QByteArray context = linkjson::uuidText(link.computer.credential()->id).toUtf8();
    const auto impostor = link.computerTransport.injectInvitation(QStringLiteral("192.168.1.66"), context);
    const auto holder = link.computerTransport.injectInvitation(QStringLiteral("192.168.1.67"), context);
    QMLinkCredential wrong = *link.computer.credential();
    wrong.secret = QByteArray(32, 'w');
    link.computerTransport.injectPacket(impostor, test::sealedHello(wrong, link.clock.now()));
    EXPECT_FALSE(link.computer.connected());
    EXPECT_TRUE(link.computer.running()) << "a hello under another secret drops that connection alone";
    link.computerTransport.injectPacket(holder, sealedHello(link));
    EXPECT_TRUE(link.computer.connected());
    EXPECT_EQ(link.computer.status(), key(linktext::phoneConnected));
}

// The delays are 1, 2 and 3 s, and the fourth drop ends the attempts. The link is up again after
// each of the three, so in this run a successful reconnection does not set the count back.
TEST(LinkSession, ThePhoneReconnectsAfterOneTwoAndThreeSecondsThenGivesUp)
{
    LinkPair link;
    link.pair();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        link.phoneTransport.dropConnection();
        ASSERT_TRUE(QM_PUMP_UNTIL(link.phone.status() == key(linktext::reconnecting))) << attempt;
        // Just the last entry is looked at, because other timers may be pending beside the one for
        // the reconnection.
        EXPECT_EQ(link.clock.pendingDelays().back(), std::chrono::seconds(attempt)) << attempt;
        // Moving the clock by exactly the delay must start the search at once: the status is read
        // without pumping.
        link.clock.advance(std::chrono::seconds(attempt));
        EXPECT_EQ(link.phone.status(), key(linktext::searchingComputer));
        ASSERT_TRUE(QM_PUMP_UNTIL(link.computer.connected() && link.phone.connected())) << attempt;
    }
    link.phoneTransport.dropConnection();
    ASSERT_TRUE(QM_PUMP_UNTIL(link.phone.status() == key(linktext::reconnectGaveUp)));
    EXPECT_FALSE(link.phone.running());
}

// The credential is a new one and the computer is not started, so there is nothing to find. The
// limit is met from both sides, still running at 34 s and ended at 35 s.
TEST(LinkSession, ABrowseThatFindsNothingEndsAfter35Seconds)
{
    LinkPair link;
    link.phone.startBrowsing(QMLinkCredential::makeNew());
    link.clock.advance(34s);
    EXPECT_TRUE(link.phone.running());
    link.clock.advance(1s);
    EXPECT_FALSE(link.phone.running());
    EXPECT_EQ(link.phone.status(), key(linktext::computerNotFound));
}

// admit() takes the id, the time the message was made and the present time. At 1299 the first id
// is 299 s old and is refused as a repeat. At 1300.5 it is 300.5 s old, has been forgotten and
// passes again.
TEST(SeenMessageIds, RefusesRepeatsWithinFiveMinutesAndForgetsByAgeWithoutACap)
{
    SeenMessageIds seen;
    const QUuid id = QUuid::createUuid();
    EXPECT_TRUE(seen.admit(id, 1000, 1000));
    EXPECT_FALSE(seen.admit(id, 1000, 1299));
    EXPECT_TRUE(seen.admit(id, 1000, 1300.5)) << "a message that old already fails the freshness check";
    // None of these ids may be pushed out by the others, however many there are. By 2400 they are
    // 400 s old, so the next admission clears them and leaves its own id as the single entry.
    for (int i = 0; i < 10001; ++i)
        ASSERT_TRUE(seen.admit(QUuid::createUuid(), 2000, 2000)) << i;
    EXPECT_TRUE(seen.admit(QUuid::createUuid(), 2400, 2400));
    EXPECT_EQ(seen.size(), 1);
}

// The edge of the window is exclusive: an id from exactly 300 s ago is left out, one from 299.9 s
// ago is kept. An id from 299 s ahead is kept as well, as clocks may differ.
TEST(SeenMessageIds, HandsOnAndTakesBackTheIdsOfTheWindowOnly)
{
    const double now = 800000000.0;
    const QUuid expired = QUuid::createUuid();
    const QUuid lastMoment = QUuid::createUuid();
    const QUuid fromTheFuture = QUuid::createUuid();
    SeenMessageIds guard;
    guard.restore({{expired, now - 300.0}, {lastMoment, now - 299.9}, {fromTheFuture, now + 299.0}});
    // The expected times come from the same expressions as the restored ones, so comparing the
    // doubles for equality is exact.
    EXPECT_EQ(guard.entries(now), (QHash<QUuid, double>{{lastMoment, now - 299.9}, {fromTheFuture, now + 299.0}}))
        << "a message made 300 s ago fails the freshness check, so its id may go";
    EXPECT_FALSE(guard.admit(lastMoment, now - 299.9, now)) << "a restored id is a repeat";
    EXPECT_TRUE(guard.admit(expired, now - 300.0, now));
}

// A paired link with room for one request at a time. ask() sends it and returns at once, the test
// then lets the engine answer or fail, and awaitOutcome() pumps until the callback has stored a
// text. Answers and errors both end up in outcome.
class LiveRequests : public ::testing::Test {
protected:
    void SetUp() override { link.pair(); }

    // Asks, and returns the phone's outcome once it arrives.
    std::optional<QString> ask(const QString& prompt, const QString& system = QString())
    {
        // Several tests ask more than once. Without this reset awaitOutcome() would return
        // immediately with the previous request's text.
        answered = false;
        outcome.reset();
        link.phone.requestAnswer(prompt, system, std::nullopt,
                                 [this](std::optional<QString> answer, std::exception_ptr error) {
                                     answered = true;
                                     if (answer)
                                         outcome = *answer;
                                     else
                                         outcome = QString::fromUtf8(linkErrorText(error));
                                 });
        return std::nullopt;
    }
    // Rethrowing is how the type behind an exception_ptr is found. A QMLinkError yields its key,
    // anything else an empty string, which then fails the comparison in the test.
    static std::string linkErrorText(std::exception_ptr error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const QMLinkError& e) {
            return e.key().toStdString();
        } catch (...) {
        }
        return {};
    }
    // A timeout is recorded as a failure and the method goes on to return an empty string.
    // ASSERT_TRUE cannot be used, since it needs a function that returns void.
    QString awaitOutcome()
    {
        EXPECT_TRUE(QM_PUMP_UNTIL(answered, std::chrono::seconds(5)));
        return outcome.value_or(QString());
    }

    LinkPair link;
    bool answered = false;
    std::optional<QString> outcome;
};

// The answer is shortened rather than refused: of 30000 characters the first 24000 arrive. The
// status changes while the engine works and goes back when it is done.
TEST_F(LiveRequests, AnAnswerReachesThePhoneCutTo24000Characters)
{
    ask(QStringLiteral("Tell me"));
    ASSERT_TRUE(QM_PUMP_UNTIL(!link.engine.calls.empty()));
    EXPECT_EQ(link.computer.status(), key(linktext::processingPhoneTask));
    EXPECT_EQ(link.engine.calls.front().prompt, QStringLiteral("Tell me"));
    link.engine.answer(QString(30000, 'a'));
    EXPECT_EQ(awaitOutcome(), QString(24000, 'a'));
    EXPECT_EQ(link.computer.status(), key(linktext::phoneConnected));
}

// A prompt of 24001 characters is refused and one of 24000 reaches the engine. A system text of
// 2001 is refused even with a one-letter prompt, so the two lengths are checked separately.
TEST_F(LiveRequests, RefusalsAreAnsweredWithTheirOwnTexts)
{
    ask(QString(24001, 'p'));
    EXPECT_EQ(awaitOutcome(), phoneTextOf(key(linktext::splitLongMaterial)));
    ask(QStringLiteral("p"), QString(2001, 's'));
    EXPECT_EQ(awaitOutcome(), phoneTextOf(key(linktext::splitLongMaterial)));

    ask(QString(24000, 'p'));
    ASSERT_TRUE(QM_PUMP_UNTIL(!link.engine.calls.empty()));
    LinkPair& l = link;
    l.toPhone.clear();
    // The second request goes out as a bare message instead of through ask(), so that answered and
    // outcome stay with the first one, which must still get its own answer after the refusal.
    QMLinkMessage second = QMLinkMessage::make(Kind::generate, QUuid(), l.clock.now());
    second.request = QUuid::createUuid();
    second.text = QStringLiteral("another");
    l.phone.sendToPeer(second);
    const auto busy = l.awaitAtPhone(Kind::failure);
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->text, QStringLiteral("Компьютер занят другой задачей. Повторите позже."));
    l.engine.answer(QStringLiteral("done"));
    EXPECT_EQ(awaitOutcome(), QStringLiteral("done"));

    l.computer.setProcessingPaused(true);
    ask(QStringLiteral("p"));
    EXPECT_EQ(awaitOutcome(), phoneTextOf(key(linktext::processingPaused)));
    // An answered call leaves the engine's list, so an empty list here means that the paused
    // computer did not pass the request on.
    EXPECT_TRUE(l.engine.calls.empty());
}

TEST_F(LiveRequests, ACancelledRequestAnswersThatItStoppedEvenWhenTheEngineAnswered)
{
    ask(QStringLiteral("long one"));
    ASSERT_TRUE(QM_PUMP_UNTIL(!link.engine.calls.empty()));
    link.phone.cancelAnswer();
    // A stop is merely a request. The engine here answers regardless, and the computer has to
    // discard that answer.
    ASSERT_TRUE(QM_PUMP_UNTIL(link.engine.calls.front().stop.stop_requested()));
    link.engine.answer(QStringLiteral("too late"));
    EXPECT_EQ(awaitOutcome(), QStringLiteral("Задача остановлена."));
    EXPECT_FALSE(link.computer.liveRequestRunning());
}

// A QMLinkError is meant for the phone and keeps its own text. The wording of another exception,
// here "engine crashed", is replaced by the generic text and stays on the computer.
TEST_F(LiveRequests, EngineFailuresReachThePhoneAsTheirOwnTextOrTheGenericOne)
{
    ask(QStringLiteral("q"));
    ASSERT_TRUE(QM_PUMP_UNTIL(!link.engine.calls.empty()));
    link.engine.fail(std::make_exception_ptr(QMLinkError(linktext::computerBusy)));
    EXPECT_EQ(awaitOutcome(), phoneTextOf(key(linktext::computerBusy)));
    ask(QStringLiteral("q"));
    ASSERT_TRUE(QM_PUMP_UNTIL(!link.engine.calls.empty()));
    link.engine.fail(std::make_exception_ptr(std::runtime_error("engine crashed")));
    EXPECT_EQ(awaitOutcome(), phoneTextOf(key(linktext::liveRequestFailed)));
}

// Disconnecting does not free the engine. The computer stays occupied until the engine returns, so
// that no second run can start beside the first, and the late answer must not turn the status back
// to connected.
TEST_F(LiveRequests, ADisconnectDuringARequestDropsItsAnswerAndFreesTheComputerAfterwards)
{
    ask(QStringLiteral("q"));
    ASSERT_TRUE(QM_PUMP_UNTIL(!link.engine.calls.empty()));
    link.computer.disconnect();
    EXPECT_TRUE(link.computer.liveRequestRunning());
    EXPECT_EQ(awaitOutcome(), key(linktext::linkClosed)) << "the phone's waiting request ends with the drop";
    link.engine.answer(QStringLiteral("late"));
    EXPECT_FALSE(link.computer.liveRequestRunning());
    EXPECT_EQ(link.computer.status(), key(linktext::notConnected));
}

} // namespace
} // namespace qm
