// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/QuillmarshLink.h"

#include "core/settings/SettingsKeys.h"
#include "link/LinkClock.h"
#include "link/LinkCredentialStore.h"
#include "link/LinkErrorKey.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMLinkError.h"
#include "link/QMTaskQueueError.h"
#include "link/QMTaskQueueStore.h"
#include "link/QuillmarshLinkState.h"
#include "link/SeenMessageStore.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace qm {

namespace {

using namespace std::chrono_literals;

// The id of the pairing whose phone completed a handshake: its code is then
// never shown again (a new phone needs a new pairing).
const QString pairedKey = QStringLiteral("phoneLink.completedPairing");

// How long an accepted connection has to open the handshake. The phone sends
// its hello as soon as the invitation is answered, so a few seconds cover a
// slow network; a connection that keeps silent must not hold the phone's one
// place for long.
constexpr auto helloWait = 5s;

} // namespace

// Both roles connect the same transport signals, and the role is sorted out in the handlers, which
// test m_isMac where it matters. The dependencies hold references and plain pointers, so the
// transport, clock, defaults and stores must outlive the link.
QuillmarshLink::QuillmarshLink(bool isMac, Dependencies dependencies, QObject* parent)
    : QObject(parent), m_isMac(isMac), m_deps(dependencies), m_status(QString::fromUtf8(linktext::notConnected))
{
    LinkTransport& transport = m_deps.transport;
    connect(&transport, &LinkTransport::invitationReceived, this, &QuillmarshLink::onInvitation);
    connect(&transport, &LinkTransport::peerFound, this, &QuillmarshLink::onPeerFound);
    connect(&transport, &LinkTransport::peerStateChanged, this, &QuillmarshLink::onPeerState);
    connect(&transport, &LinkTransport::packetReceived, this, &QuillmarshLink::onPacket);
    connect(&transport, &LinkTransport::advertisingFailed, this, &QuillmarshLink::onAdvertisingFailed);
    connect(&transport, &LinkTransport::browsingFailed, this, &QuillmarshLink::onBrowsingFailed);
    connect(&transport, &LinkTransport::discoveryUnavailable, this, &QuillmarshLink::onDiscoveryUnavailable);
    if (m_isMac) {
        m_queueStatus.setPaused(SettingsKeys::phoneLinkProcessingPaused.read(m_deps.defaults));
    }
}

// Asks running work to stop without waiting for it. Completions that arrive later find their
// QPointer guard empty and return.
QuillmarshLink::~QuillmarshLink()
{
    if (m_work)
        m_work->stop.request_stop();
    if (m_taskWorker)
        m_taskWorker->stop.request_stop();
}

// Compares ids rather than storing a flag, so an id left from an earlier pairing does not count
// for a new credential.
bool QuillmarshLink::pairingCompleted() const
{
    if (!m_credential)
        return false;
    const auto paired = m_deps.defaults.value(pairedKey);
    return paired && paired->toString() == linkjson::uuidText(m_credential->id);
}

void QuillmarshLink::markPairingCompleted()
{
    if (m_credential && !pairingCompleted())
        m_deps.defaults.setValue(pairedKey, linkjson::uuidText(m_credential->id));
}

void QuillmarshLink::setStatus(const char* key)
{
    const QString text = QString::fromUtf8(key);
    if (text == m_status)
        return;
    m_status = text;
    emit statusChanged();
}

// There are three cases: an open queue answers at once, one still opening answers through an empty
// job queued behind the opening, and a missing or failed one is replaced by a new queue.
void QuillmarshLink::configureTaskStore(const QString& folder, StartDone done)
{
    if (!done)
        done = [](std::optional<QString>) {};
    if (m_tasks && !m_tasks->openFailed()) {
        if (m_tasks->isOpen()) {
            done(std::nullopt);
            return;
        }
        // Still opening: this caller hears the outcome after the opening ends.
        m_tasks->run([](QMTaskQueueStore&) {}, [done](std::exception_ptr error) {
            done(error ? std::optional(linkErrorKey(error, linktext::queueOpenFailed)) : std::nullopt);
        });
        return;
    }
    m_tasks = std::make_unique<PhoneTaskQueue>(m_deps.taskExecutor);
    QPointer<QuillmarshLink> guard(this);
    m_tasks->open(folder, [this] { return m_deps.clock.now(); }, [guard, done](std::exception_ptr error) {
        if (!guard)
            return;
        // Runs on failure too, and before the caller is told, so the queue status is already
        // current when done runs.
        guard->m_queueStatus.showQueue(guard->m_tasks.get());
        done(error ? std::optional(linkErrorKey(error, linktext::queueOpenFailed)) : std::nullopt);
    });
}

void QuillmarshLink::flushTaskQueue()
{
    if (m_tasks)
        m_tasks->flush();
}

// Each stage starts the next from its callback: seen ids, credential load, credential save,
// requeueing of interrupted tasks, then advertising. An error in a later stage ends the chain and
// reaches done as a key.
void QuillmarshLink::start(StartDone done)
{
    if (!done)
        done = [](std::optional<QString>) {};
    if (!m_isMac) {
        done(std::nullopt);
        return;
    }
    disconnect();
    if (!m_deps.credentials) {
        done(QString::fromUtf8(linktext::keyOpenFailed));
        return;
    }
    // Must be read after disconnect(), which raises the counter. If this start holds 5 and another
    // start or disconnect makes it 6, the callbacks of this one see 5 != 6 and stop without
    // calling done.
    const int generation = m_startGeneration;
    QPointer<QuillmarshLink> guard(this);
    loadSeenMessagesThen([guard, generation, done] {
        if (guard && generation == guard->m_startGeneration)
            guard->startWithCredential(done);
    });
}

void QuillmarshLink::loadSeenMessagesThen(std::function<void()> next)
{
    // The ids of the last run are known before anything is advertised, so no
    // handshake of that run is taken a second time.
    if (!m_deps.seenMessages || m_seenLoaded) {
        next();
        return;
    }
    QPointer<QuillmarshLink> guard(this);
    m_deps.seenMessages->load([guard, next](const SeenMessageStore::Entries& entries) {
        if (!guard)
            return;
        guard->m_seen.restore(entries);
        // Set even when the start that asked has been superseded, so the next start goes straight
        // on instead of restoring the ids again. Whether to continue is decided by the generation
        // check inside next.
        guard->m_seenLoaded = true;
        next();
    });
}

void QuillmarshLink::startWithCredential(StartDone done)
{
    const int generation = m_startGeneration;
    QPointer<QuillmarshLink> guard(this);
    m_deps.credentials->load([this, guard, generation, done](std::optional<QMLinkCredential> loaded,
                                                             std::optional<QMLinkError> error) {
        // The guard has to be tested first, because m_startGeneration is read through this.
        if (!guard || generation != m_startGeneration)
            return;
        if (error) {
            done(error->key());
            return;
        }
        QMLinkCredential credential;
        try {
            credential = loaded ? *loaded : QMLinkCredential::makeNew();
        } catch (const QMLinkError& failure) {
            done(failure.key());
            return;
        }
        // A loaded credential is saved again just like a new one, and nothing is advertised until
        // the save succeeds. A new pairing key is therefore stored before a phone can meet it.
        m_deps.credentials->save(credential, [this, guard, generation, done, credential](std::optional<QMLinkError> error) {
            if (!guard || generation != m_startGeneration)
                return;
            if (error) {
                done(error->key());
                return;
            }
            finishStart(credential, done);
        });
    });
}

void QuillmarshLink::finishStart(const QMLinkCredential& credential, StartDone done)
{
    m_credential = credential;
    m_pairingCode = credential.pairingCode();
    emit stateChanged();
    // A task worker that outlived the restart still owns its running task. Requeueing now would
    // put that task back to accepted under it, so this step is skipped, as it is without an open
    // queue.
    if (m_taskWorker || !hasTaskQueue()) {
        advertise(credential, done);
        return;
    }
    const QUuid pairing = credential.id;
    const int generation = m_startGeneration;
    QPointer<QuillmarshLink> guard(this);
    m_tasks->run([pairing](QMTaskQueueStore& store) { store.requeueInterrupted(pairing); },
                 [guard, generation, credential, done](std::exception_ptr error) {
                     if (!guard)
                         return;
                     // Comes before the generation check because the store may have changed even
                     // if this start no longer counts.
                     guard->m_queueStatus.showQueue(guard->m_tasks.get());
                     if (generation != guard->m_startGeneration)
                         return;
                     if (error) {
                         done(linkErrorKey(error, linktext::taskSaveFailed));
                         return;
                     }
                     guard->advertise(credential, done);
                 });
}

void QuillmarshLink::advertise(const QMLinkCredential& credential, StartDone done)
{
    // onPeerFound on the phone compares both entries exactly: the id text of its own credential
    // and version "1".
    m_deps.transport.advertise({{QStringLiteral("pair"), linkjson::uuidText(credential.id)}, {QStringLiteral("v"), QStringLiteral("1")}});
    m_running = true;
    setStatus(linktext::waitingForPhone);
    emit stateChanged();
    processNextTask();
    done(std::nullopt);
}

// Ends the run but keeps m_credential, m_reconnectAttempt and a running task worker, which
// scheduleReconnect and finishStart rely on afterwards. It always leaves the status at
// notConnected, so a caller with a more exact text has to set it after this call.
void QuillmarshLink::disconnect()
{
    // Invalidates the callbacks of any start still under way.
    ++m_startGeneration;
    m_running = false;
    m_connected = false;
    m_reconnectTask.reset();
    m_timeout.reset();
    m_deps.transport.stop();
    m_waiting.takeAll();
    if (m_work)
        m_work->stop.request_stop();
    m_supportsTaskQueue = false;
    m_taskSyncSent.clear();
    m_taskSyncWaiting.reset();
    if (m_pending) {
        // The completion is moved out and m_pending emptied before the call, so code run by the
        // completion does not find the old request still pending.
        const Completion waiting = std::move(m_pending->second);
        m_pending.reset();
        waiting(std::nullopt, std::make_exception_ptr(QMLinkError(linktext::linkClosed)));
    }
    clearConnection();
    m_pairingCode.reset();
    setStatus(linktext::notConnected);
    emit stateChanged();
}

// Forgets the peer and its handshake but neither closes the connection nor touches m_connected;
// callers do both. Peer 0 means that the place is free, which onInvitation and onPeerFound test.
void QuillmarshLink::clearConnection()
{
    m_peer = 0;
    m_peerAddress.clear();
    m_channel.reset();
    m_helloID.reset();
    m_helloNonce.clear();
    m_connectionSalt.clear();
    m_connectionProven = false;
}

void QuillmarshLink::unpair(StartDone done)
{
    if (!done)
        done = [](std::optional<QString>) {};
    if (m_isMac && m_credential && hasTaskQueue()) {
        // The pairing's open tasks end cancelled before its key goes.
        const QUuid pairing = m_credential->id;
        // Filled on the queue's worker and read on the main thread only after the job has ended;
        // the shared pointer keeps it alive in between.
        auto cancelled = std::make_shared<std::vector<QMQueuedTask>>();
        QPointer<QuillmarshLink> guard(this);
        m_tasks->run(
            [pairing, cancelled](QMTaskQueueStore& store) {
                for (QMQueuedTask task : store.orderedRecords()) {
                    if (task.pairingID != pairing || isFinal(task.state))
                        continue;
                    task.state = QMTaskState::cancelled;
                    // A cancelled task counts as a new revision: one open at revision 4 is saved
                    // as cancelled at revision 5.
                    task.revision += 1;
                    store.save(task);
                    // Added only after its save returned, so if a later save throws, the list
                    // holds just the tasks that were really stored as cancelled.
                    cancelled->push_back(task);
                }
            },
            [guard, cancelled, done](std::exception_ptr error) {
                if (!guard)
                    return;
                // Snapshots go out before forgetPairing, whose disconnect() drops the connection
                // they need. Tasks saved before an error are announced too, but the error then
                // keeps the pairing.
                for (const QMQueuedTask& task : *cancelled) {
                    guard->stopWorkerOf(task.id);
                    guard->sendTaskSnapshot(task);
                }
                guard->m_queueStatus.showQueue(guard->m_tasks.get());
                if (error) {
                    done(linkErrorKey(error, linktext::taskSaveFailed));
                    return;
                }
                guard->forgetPairing(done);
            });
        return;
    }
    forgetPairing(done);
}

void QuillmarshLink::forgetPairing(StartDone done)
{
    disconnect();
    if (!m_deps.credentials) {
        m_credential.reset();
        emit stateChanged();
        done(std::nullopt);
        return;
    }
    QPointer<QuillmarshLink> guard(this);
    m_deps.credentials->remove([this, guard, done](std::optional<QMLinkError> error) {
        if (!guard)
            return;
        // If the key could not be deleted, the credential stays in memory, so the pairing still
        // exists and unpair can be tried again; the link is already disconnected.
        if (error) {
            done(error->key());
            return;
        }
        m_credential.reset();
        m_deps.defaults.remove(pairedKey);
        emit stateChanged();
        done(std::nullopt);
    });
}

void QuillmarshLink::onInvitation(LinkTransport::PeerId peer, const QByteArray& context)
{
    const QString address = m_deps.transport.addressOf(peer);
    // An invitation needs a running computer with no current peer, a context equal to the
    // pairing's id text, and an address that is not being held back after failures.
    const bool acceptable = m_running && m_isMac && m_peer == 0 && m_credential
                            && context == linkjson::uuidText(m_credential->id).toUtf8()
                            && m_backoff.allows(address, m_deps.clock.now());
    if (!acceptable) {
        m_deps.transport.answerInvitation(peer, false);
        return;
    }
    QPointer<QuillmarshLink> guard(this);
    auto wait = m_deps.clock.after(helloWait, [guard, peer] {
        if (guard)
            guard->dropSilentPeer(peer);
    });
    const double now = m_deps.clock.now();
    // Letting this peer wait can cost another its place: displaced is the connection to close,
    // outplacedAddress the address charged with a failure. A newcomer refused for its own failures
    // is charged as well. The timer moves in with the peer.
    const auto admission = m_waiting.add(peer, address, m_backoff.failures(address), std::move(wait));
    if (admission.outplacedAddress)
        m_backoff.failed(*admission.outplacedAddress, now);
    if (admission.displaced)
        m_deps.transport.closePeer(*admission.displaced);
    if (admission.refusedForFailures)
        m_backoff.failed(address, now);
    m_deps.transport.answerInvitation(peer, admission.admitted);
}

void QuillmarshLink::dropSilentPeer(LinkTransport::PeerId peer)
{
    // Taking the peer out decides whether the timer still matters: one no longer waiting yields
    // nothing and is left alone.
    const auto address = m_waiting.take(peer);
    if (!address)
        return;
    // A connection that never opens the handshake: its address waits before
    // it may try again.
    m_backoff.failed(*address, m_deps.clock.now());
    m_deps.transport.closePeer(peer);
}

void QuillmarshLink::onAdvertisingFailed()
{
    if (!m_isMac || !m_running)
        return;
    // Also clears m_running, so a repeated failure signal returns above. The status follows
    // because disconnect() sets its own.
    disconnect();
    setStatus(linktext::advertiseFailed);
}

void QuillmarshLink::onDiscoveryUnavailable()
{
    if (m_isMac && m_running && !m_connected)
        setStatus(linktext::waitingNotDiscoverable);
}

void QuillmarshLink::onPeerState(LinkTransport::PeerId peer, LinkTransport::PeerState state)
{
    // The state is tested before take(), which removes the entry; otherwise a connecting or
    // connected signal would strike a peer off the waiting list.
    if (m_isMac && state == LinkTransport::PeerState::notConnected && m_waiting.take(peer))
        return; // gone before its hello: the others wait on
    if (m_peer == 0 || peer != m_peer)
        return;
    switch (state) {
    case LinkTransport::PeerState::notConnected:
        if (m_isMac) {
            // The computer makes a full restart, which frees the peer's place and advertises
            // again.
            if (m_running)
                start();
        } else {
            scheduleReconnect();
        }
        return;
    case LinkTransport::PeerState::connecting:
        return;
    case LinkTransport::PeerState::connected:
        // Only the phone acts here, since it speaks first; the computer waits for the hello.
        if (!m_isMac)
            openConnection();
        return;
    }
}

// Drops the current peer while the computer keeps advertising and other waiting peers stay, unlike
// disconnect(). The address and peer id are used before clearConnection() wipes them.
void QuillmarshLink::dropPeerAlone()
{
    m_backoff.failed(m_peerAddress, m_deps.clock.now());
    m_deps.transport.closePeer(m_peer);
    clearConnection();
    if (m_connected) {
        // A handshake that no packet under its keys followed: this computer
        // goes back to waiting for its phone.
        m_connected = false;
        m_supportsTaskQueue = false;
        setStatus(linktext::waitingForPhone);
        emit stateChanged();
    }
}

// Phone role.

void QuillmarshLink::startBrowsing(const QMLinkCredential& credential)
{
    disconnect();
    m_credential = credential;
    m_deps.transport.browse();
    m_running = true;
    setStatus(linktext::searchingComputer);
    emit stateChanged();
    QPointer<QuillmarshLink> guard(this);
    // The timer is not cancelled here on success, so the callback tests m_connected itself. A
    // disconnect() or a new browse resets it.
    m_timeout = m_deps.clock.after(35s, [guard] {
        if (!guard || guard->m_connected)
            return;
        guard->disconnect();
        guard->setStatus(linktext::computerNotFound);
    });
}

void QuillmarshLink::onBrowsingFailed()
{
    if (m_isMac || !m_running)
        return;
    disconnect();
    setStatus(linktext::browseFailed);
}

void QuillmarshLink::onPeerFound(LinkTransport::PeerId peer, const LinkTransport::DiscoveryInfo& info)
{
    if (!m_running || m_isMac || m_peer != 0 || !m_credential || info.isEmpty()
        || info.value(QStringLiteral("pair")) != linkjson::uuidText(m_credential->id)
        || info.value(QStringLiteral("v")) != QStringLiteral("1"))
        return;
    // Claiming the place at once makes the first matching computer the only one invited; later
    // finds fail the m_peer test.
    m_peer = peer;
    m_peerAddress = m_deps.transport.addressOf(peer);
    // The context is the same id text that onInvitation compares on the computer.
    m_deps.transport.invite(peer, linkjson::uuidText(m_credential->id).toUtf8(), 20s);
}

void QuillmarshLink::scheduleReconnect()
{
    if (m_isMac || !m_running || !m_credential)
        return;
    // Counts attempts 0, 1 and 2, which wait 1, 2 and 3 seconds. Another drop with the counter at
    // 3 gives up, leaving the link stopped. disconnect() does not reset the counter, so it adds up
    // across drops.
    const int attempt = m_reconnectAttempt;
    disconnect();
    if (attempt > 2) {
        setStatus(linktext::reconnectGaveUp);
        return;
    }
    m_reconnectAttempt = attempt + 1;
    // disconnect() has just cleared this, and the timer's callback browses only while it is set. A
    // later disconnect() clears it again and drops the timer, which ends the reconnecting.
    m_running = true;
    setStatus(linktext::reconnecting);
    emit stateChanged();
    QPointer<QuillmarshLink> guard(this);
    const QMLinkCredential credential = *m_credential;
    m_reconnectTask = m_deps.clock.after(std::chrono::seconds(attempt + 1), [guard, credential] {
        if (!guard || !guard->m_running)
            return;
        guard->startBrowsing(credential);
    });
}

} // namespace qm
