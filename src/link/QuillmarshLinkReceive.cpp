// SPDX-License-Identifier: GPL-3.0-or-later
// The receive path of the phone link: the checks every packet passes, the
// handshake that gives each connection keys of its own, and the live requests.
#include "link/QuillmarshLink.h"

#include "base/text/Graphemes.h"
#include "link/LinkClock.h"
#include "link/LinkCrypto.h"
#include "link/LinkErrorKey.h"
#include "link/LinkTexts.h"
#include "link/QMLinkError.h"
#include "link/QMTaskQueueStore.h"
#include "link/QuillmarshLinkState.h"
#include "link/SeenMessageStore.h"

#include <QPointer>

namespace qm {

namespace {

using Kind = QMLinkMessage::Kind;

// Length in bytes before encoding. Each end contributes one nonce, so a connection's salt is 16 +
// 16 = 32 bytes.
constexpr int nonceLength = 16;

// Reads the nonce a hello or welcome carries as base64 in its text. Decoding aborts on the first
// bad character, where Qt's default would skip it, and any length but 16 bytes is refused. A
// well-formed nonce is therefore 24 characters with its padding.
std::optional<QByteArray> nonceOf(const QMLinkMessage& message)
{
    auto decoded = QByteArray::fromBase64Encoding(message.text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || (*decoded).size() != nonceLength)
        return std::nullopt;
    return *decoded;
}

// A peer that sends no capability list counts as one without the task queue.
bool announcesTaskQueue(const QMLinkMessage& message)
{
    return message.capabilities && message.capabilities->contains(QString::fromUtf8(durableTasksCapability));
}

} // namespace

void QuillmarshLink::onPacket(LinkTransport::PeerId peer, const QByteArray& packet)
{
    // The size is checked before any decryption, so an oversized packet costs nothing more. One of
    // exactly largestPacket bytes still passes.
    if (packet.size() > linkcrypto::largestPacket)
        return;
    // While the computer has no chosen peer, a packet may come from any of the waiting ones. Once
    // m_peer is set, packets from other peers are dropped below.
    if (m_isMac && m_peer == 0 && m_credential) {
        receiveFromWaitingPeer(peer, packet);
        return;
    }
    if (m_peer == 0 || peer != m_peer || !m_credential)
        return;
    receive(packet);
}

void QuillmarshLink::receiveFromWaitingPeer(LinkTransport::PeerId peer, const QByteArray& packet)
{
    const auto address = m_waiting.take(peer);
    if (!address)
        return;
    // Its first packet decides: a hello that passes every check makes it the
    // one connection and the others go; anything else drops it alone.
    m_peer = peer;
    // The peer is made current before its packet is read, because send() addresses the welcome to
    // m_peer and handleHello() reports m_peerAddress to the backoff.
    m_peerAddress = *address;
    receive(packet);
    // m_connected is set by handleHello() inside receive(), so it tells here whether the hello was
    // accepted. If it was not, the other waiting peers stay as they are.
    if (!m_connected)
        return;
    for (const LinkTransport::PeerId other : m_waiting.takeAll())
        m_deps.transport.closePeer(other);
}

QByteArray QuillmarshLink::sendingKey() const
{
    // The flag names the direction, not the caller: the computer sends with true and the phone
    // receives with !false, also true, so both derive the same key. m_credential must be set,
    // which send() and onPacket() check first.
    return linkcrypto::directionKey(*m_credential, m_isMac, m_connectionSalt);
}

QByteArray QuillmarshLink::receivingKey() const
{
    return linkcrypto::directionKey(*m_credential, !m_isMac, m_connectionSalt);
}

void QuillmarshLink::send(const QMLinkMessage& message)
{
    if (!m_credential || m_peer == 0)
        throw QMLinkError(linktext::deviceDisconnected);
    // The key is derived anew for each message, so a change of m_connectionSalt takes effect with
    // the next send.
    m_deps.transport.send(m_peer, linkcrypto::seal(message, sendingKey(), m_deps.clock.now()));
}

// Copies the session and request of the message answered, which is how the other end matches the
// reply to what it asked.
QMLinkMessage QuillmarshLink::reply(QMLinkMessage::Kind kind, const QMLinkMessage& to) const
{
    QMLinkMessage message = QMLinkMessage::make(kind, to.session, m_deps.clock.now());
    message.request = to.request;
    return message;
}

void QuillmarshLink::failPacket()
{
    // Until a packet under a connection's own keys has opened, anyone on the
    // local network may be behind it (a handshake can be recorded and played
    // back): a bad one is dropped alone and this computer keeps waiting for
    // its phone.
    if (m_isMac && !m_connectionProven && m_running) {
        dropPeerAlone();
        return;
    }
    // Reached on the phone, and on the computer once the connection is proven: there a bad packet
    // ends the whole connection.
    disconnect();
    setStatus(linktext::secureCheckFailed);
}

void QuillmarshLink::receive(const QByteArray& packet)
{
    const double now = m_deps.clock.now();
    const auto json = linkcrypto::open(packet, receivingKey());
    if (!json) {
        failPacket();
        return;
    }
    // m_connected is set together with the connection's salt, so a packet that opens while it is
    // true was sealed under the connection's own keys. That proves the peer took part in this
    // handshake, and from now on failPacket() disconnects instead of dropping the peer.
    if (m_connected)
        m_connectionProven = true;
    QMLinkMessage message;
    try {
        message = QMLinkMessage::decode(*json);
        message.validate(now);
    } catch (...) {
        failPacket();
        return;
    }
    // A message must be admitted before anything acts on it or hears of it, so a repeated one has
    // no effect beyond failing the packet.
    if (!admitMessage(message, now)) {
        failPacket();
        return;
    }
    emit messageReceived(message);
    if (m_isMac && message.kind == Kind::hello && !m_connected) {
        handleHello(message);
        return;
    }
    // The session is set by handleHello() on the computer and by openConnection() on the phone. A
    // second hello on a live connection also ends up here: with another session it fails the
    // packet, with the same one it matches no branch below and is ignored.
    if (!m_channel || *m_channel != message.session) {
        failPacket();
        return;
    }
    if (!m_isMac && message.kind == Kind::welcome && !m_connected) {
        // A welcome that answers some other hello is ignored without ending the connection
        // attempt.
        if (message.request == m_helloID)
            handleWelcome(message);
        return;
    }
    // handleTaskMessage() returns true for a task message even when it ignores it, so the branches
    // below see live kinds only.
    if (!m_connected || handleTaskMessage(message))
        return;
    if (m_isMac && message.kind == Kind::generate)
        startLiveRequest(message);
    else if (m_isMac && message.kind == Kind::cancel) {
        // The ids must match, so a late cancel for a finished request leaves the current one
        // running. The stop is only requested here; the phone gets its failure when the generator
        // calls back and endLiveRequest() runs.
        if (m_work && message.request == m_work->requestID)
            m_work->stop.request_stop();
    } else if (!m_isMac && (message.kind == Kind::result || message.kind == Kind::failure))
        handleAnswer(message);
}

bool QuillmarshLink::admitMessage(const QMLinkMessage& message, double now)
{
    if (!m_seen.admit(message.id, message.created, now))
        return false;
    // The list is saved on admission, before the message is handled, so the record of it does not
    // depend on how the handling ends.
    if (m_deps.seenMessages)
        m_deps.seenMessages->save(m_seen.entries(now));
    return true;
}

void QuillmarshLink::handleHello(const QMLinkMessage& hello)
{
    const auto phoneNonce = nonceOf(hello);
    if (!phoneNonce) {
        failPacket();
        return;
    }
    m_channel = hello.session;
    // Both ends must have the queue: this computer needs a store and the phone must have announced
    // the capability.
    m_supportsTaskQueue = hasTaskQueue() && announcesTaskQueue(hello);
    const QByteArray ownNonce = linkcrypto::randomBytes(nonceLength);
    QMLinkMessage welcome = QMLinkMessage::make(Kind::welcome, hello.session, m_deps.clock.now());
    welcome.request = hello.id;
    welcome.text = QString::fromLatin1(ownNonce.toBase64());
    if (hasTaskQueue())
        welcome.capabilities = QStringList{QString::fromUtf8(durableTasksCapability)};
    try {
        // The welcome must leave before the salt changes. The phone needs the nonce inside it to
        // derive the new keys, so it could not open a welcome sealed under them.
        send(welcome);
    } catch (...) {
        m_supportsTaskQueue = false;
        failPacket();
        return;
    }
    // From here on this connection's packets travel under keys of its own.
    m_connectionSalt = *phoneNonce + ownNonce;
    m_connected = true;
    m_backoff.succeeded(m_peerAddress);
    markPairingCompleted();
    setStatus(linktext::phoneConnected);
    emit stateChanged();
}

void QuillmarshLink::openConnection()
{
    m_channel = QUuid::createUuid();
    m_helloNonce = linkcrypto::randomBytes(nonceLength);
    QMLinkMessage hello = QMLinkMessage::make(Kind::hello, *m_channel, m_deps.clock.now());
    hello.text = QString::fromLatin1(m_helloNonce.toBase64());
    if (hasTaskQueue())
        hello.capabilities = QStringList{QString::fromUtf8(durableTasksCapability)};
    // Kept before sending, so receive() can tell the welcome for this hello from any other.
    m_helloID = hello.id;
    try {
        send(hello);
    } catch (...) {
        disconnect();
    }
}

void QuillmarshLink::handleWelcome(const QMLinkMessage& welcome)
{
    const auto computerNonce = nonceOf(welcome);
    if (!computerNonce) {
        failPacket();
        return;
    }
    m_connectionSalt = m_helloNonce + *computerNonce;
    m_supportsTaskQueue = hasTaskQueue() && announcesTaskQueue(welcome);
    m_connected = true;
    setStatus(linktext::computerConnected);
    m_timeout.reset();
    m_deps.transport.stopBrowsing();
    emit stateChanged();
    // Comes last because syncTask() needs m_connected and m_supportsTaskQueue, and what it sends
    // must already travel under the new salt.
    syncTask();
}

void QuillmarshLink::startLiveRequest(const QMLinkMessage& message)
{
    // Without a request id the phone could not match a reply, so the message is dropped without
    // one.
    if (!message.request)
        return;
    // The first reason that applies is the one sent: paused, then busy, then too long. A text of
    // 24000 graphemes passes and one of 24001 is refused; for the system text the limit is 2000.
    const char* refusal = nullptr;
    if (m_queueStatus.taskProcessingPaused())
        refusal = linktext::processingPaused;
    else if (m_work || m_taskWorker || !m_generate)
        refusal = linktext::busyOtherTask;
    else if (graphemeCount(message.text, 24001) > 24000 || graphemeCount(message.system, 2001) > 2000)
        refusal = linktext::splitLongMaterial;
    if (refusal) {
        QMLinkMessage failure = reply(Kind::failure, message);
        failure.text = phoneTextOf(QString::fromUtf8(refusal));
        try {
            send(failure);
        } catch (...) {
            failPacket();
        }
        return;
    }
    auto work = std::make_shared<LiveRequest>();
    work->requestID = *message.request;
    work->session = message.session;
    // Set before the generator is called, so that a callback arriving at once finds its request in
    // finishWork().
    m_work = work;
    setStatus(linktext::processingPhoneTask);
    QPointer<QuillmarshLink> guard(this);
    m_generate(message.system, message.text, message.image, work->stop.get_token(),
               [guard, work](std::optional<QString> answer, std::exception_ptr error) {
                   if (guard)
                       guard->endLiveRequest(work->requestID, work->session, std::move(answer), error,
                                             work->stop.stop_requested());
               });
}

void QuillmarshLink::endLiveRequest(const QUuid& requestID, const QUuid& session, std::optional<QString> answer,
                                    std::exception_ptr error, bool cancelled)
{
    // The phone makes a new session for each connection, so an answer that outlives its connection
    // is not sent into the next one.
    const bool sameConnection = m_channel && *m_channel == session && m_connected;
    // Stands for the phone's original message, so that reply() can copy the session and request
    // from it.
    QMLinkMessage to = QMLinkMessage::make(Kind::generate, session, m_deps.clock.now());
    to.request = requestID;
    bool answered = false;
    if (!cancelled && answer && !error && sameConnection) {
        QMLinkMessage result = reply(Kind::result, to);
        result.text = leadingGraphemes(*answer, 24000);
        try {
            send(result);
            answered = true;
        } catch (...) {
            // A failed send leaves answered false, so the block below still tries to send a
            // failure in place of the result.
            error = std::current_exception();
        }
    } else if (!cancelled && answer && !error) {
        answered = true; // the connection ended or was replaced: the answer is dropped
    }
    if (!answered && sameConnection) {
        QMLinkMessage failure = reply(Kind::failure, to);
        failure.text = cancelled ? phoneTextOf(QString::fromUtf8(linktext::taskStopped))
                                 : phoneTextOf(isLinkError(error) ? linkErrorKey(error, linktext::liveRequestFailed)
                                                                  : QString::fromUtf8(linktext::liveRequestFailed));
        try {
            send(failure);
        } catch (...) {
        }
    }
    // Runs on every path, sent or not, because m_work blocks both new live requests and queued
    // tasks.
    finishWork(requestID);
}

void QuillmarshLink::finishWork(const QUuid& requestID)
{
    if (!m_work || m_work->requestID != requestID)
        return;
    // Cleared before processNextTask(), which starts nothing while a live request is held.
    m_work.reset();
    if (m_connected)
        setStatus(linktext::phoneConnected);
    processNextTask();
}

void QuillmarshLink::handleAnswer(const QMLinkMessage& message)
{
    if (!m_pending || message.request != m_pending->first)
        return;
    // The completion is moved out and m_pending cleared before it is called, so it may itself call
    // requestAnswer().
    const Completion waiting = std::move(m_pending->second);
    m_pending.reset();
    m_timeout.reset();
    if (message.kind == Kind::result)
        waiting(message.text, nullptr);
    else
        waiting(std::nullopt, std::make_exception_ptr(QMLinkError(message.text)));
}

void QuillmarshLink::requestAnswer(const QString& prompt, const QString& system,
                                   const std::optional<QByteArray>& image, Completion done)
{
    // One answer is awaited at a time. A refusal reaches the caller through done, within this
    // call.
    if (m_isMac || !m_connected || !m_channel || m_pending) {
        done(std::nullopt, std::make_exception_ptr(QMLinkError(linktext::deviceDisconnected)));
        return;
    }
    QMLinkMessage generate = QMLinkMessage::make(Kind::generate, *m_channel, m_deps.clock.now());
    generate.request = QUuid::createUuid();
    generate.text = prompt;
    generate.system = system;
    generate.image = image;
    try {
        send(generate);
    } catch (...) {
        done(std::nullopt, std::current_exception());
        return;
    }
    // Recorded only after the send succeeded, so a failed send calls done once and leaves nothing
    // waiting.
    m_pending = std::make_pair(*generate.request, std::move(done));
}

// The session is overwritten with the current one, and failures are thrown to the caller.
void QuillmarshLink::sendToPeer(QMLinkMessage message)
{
    if (!m_channel)
        throw QMLinkError(linktext::deviceDisconnected);
    message.session = *m_channel;
    send(message);
}

void QuillmarshLink::cancelAnswer()
{
    // m_pending stays in place: the completion is called when the computer answers, with a failure
    // for the stopped task or with a result that was already on its way.
    if (!m_pending || !m_channel)
        return;
    QMLinkMessage cancel = QMLinkMessage::make(Kind::cancel, *m_channel, m_deps.clock.now());
    cancel.request = m_pending->first;
    try {
        send(cancel);
    } catch (...) {
    }
}

} // namespace qm
