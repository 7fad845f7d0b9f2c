// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/AvahiTcpTransport.h"

#include "core/QuillmarshLog.h"
#include "link/LinkClock.h"
#include "link/LinkCrypto.h"
#include "link/LinkDiscovery.h"

#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>
#include <stdexcept>

namespace qm {

namespace {

using namespace std::chrono_literals;

// Connections that have not yet named a pairing: any device on the network
// may open many. One address keeps a few waiting at a time, and all of them
// together a few more; past either limit a new connection takes the place of
// the oldest waiting one of its own address, or of the address that holds
// the most.
constexpr int mostWaitingPerAddress = 8;
// Four addresses at their own limit of 8 fill this one.
constexpr int mostWaitingConnections = 32;
// The phone names the pairing as soon as it is connected.
constexpr auto invitationWait = 5s;
// The cap on a frame's payload until the connection is accepted; after that
// linkcrypto::largestPacket applies.
constexpr qsizetype largestContext = 64;

// The address a connection comes from, IPv4 addresses mapped into IPv6
// written as IPv4.
QString addressText(const QHostAddress& address)
{
    // A device must count as one address in makeRoomFor() whichever way its IPv4 address is
    // written, hence the single spelling.
    bool mapped = false;
    const QHostAddress v4(address.toIPv4Address(&mapped));
    return mapped ? v4.toString() : address.toString();
}

// Three bytes of payload become 00 00 00 03 and the three bytes. An empty payload becomes four
// zero bytes, which is the frame that accepts an invitation.
QByteArray frame(const QByteArray& payload)
{
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), out.data());
    return out + payload;
}

} // namespace

// Held by shared pointer, so that a handler working on a connection keeps it alive even when a
// signal it emits leads to forget().
struct AvahiTcpTransport::Connection {
    // A connection may be dropped from inside a signal of its own socket, so the socket is deleted
    // later, from the event loop.
    std::unique_ptr<QTcpSocket, void (*)(QTcpSocket*)> socket{nullptr, [](QTcpSocket* s) { s->deleteLater(); }};
    // Bytes received that do not yet make a whole frame.
    QByteArray buffer;
    bool incoming = false;
    bool contextReceived = false; // incoming: the invitation arrived
    bool accepted = false;        // the invitation was accepted: packets flow
    QByteArray context;           // outgoing: sent once connected
    QString address;              // incoming: where it comes from
    std::unique_ptr<LinkTimer> timer;
};

AvahiTcpTransport::AvahiTcpTransport(LinkDiscovery& discovery, LinkClock& clock, QObject* parent)
    : LinkTransport(parent), m_discovery(discovery), m_clock(clock)
{
    connect(&m_server, &QTcpServer::newConnection, this, &AvahiTcpTransport::onNewConnection);
    connect(&m_discovery, &LinkDiscovery::unavailable, this, &LinkTransport::discoveryUnavailable);
    connect(&m_discovery, &LinkDiscovery::publishFailed, this, &LinkTransport::advertisingFailed);
    connect(&m_discovery, &LinkDiscovery::browseFailed, this, &LinkTransport::browsingFailed);
    connect(&m_discovery, &LinkDiscovery::found, this, [this](const LinkDiscovery::Service& service) {
        // A service announced again at the same host and port keeps its peer number, and
        // peerFound() is emitted again with the current text. Zero means no number yet, as numbers
        // start at 1.
        const QString endpoint = service.host + QLatin1Char('|') + QString::number(service.port);
        PeerId peer = m_foundByEndpoint.value(endpoint, 0);
        if (peer == 0) {
            peer = m_nextPeer++;
            m_foundByEndpoint.insert(endpoint, peer);
            m_found.insert(peer, Endpoint{service.host, service.port});
        }
        emit peerFound(peer, service.txt);
    });
}

AvahiTcpTransport::~AvahiTcpTransport()
{
    // The members go before QObject breaks the connections to this object. A socket signal in
    // between would reach handlers that use a table already destroyed.
    for (const auto& connection : std::as_const(m_connections))
        connection->socket->disconnect(this);
}

quint16 AvahiTcpTransport::port() const
{
    return m_server.isListening() ? m_server.serverPort() : 0;
}

void AvahiTcpTransport::advertise(const DiscoveryInfo& info)
{
    if (!m_server.isListening()) {
        if (!m_server.listen(QHostAddress::Any, 0)) {
            QMetaObject::invokeMethod(this, &LinkTransport::advertisingFailed, Qt::QueuedConnection);
            return;
        }
        // The port is chosen afresh at every start; the log names it for a
        // phone that cannot browse (no discovery daemon on this network).
        QuillmarshLog::app.info(QStringLiteral("Phone link listens on TCP port %1").arg(m_server.serverPort()));
    }
    // Publishing comes after listening because the system picks the port. A repeated call keeps
    // the port and only publishes the new info.
    m_discovery.publish(m_server.serverPort(), info);
}

void AvahiTcpTransport::onNewConnection()
{
    // One signal may stand for several pending connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        const PeerId peer = m_nextPeer++;
        auto connection = std::make_shared<Connection>();
        connection->socket.reset(socket);
        connection->incoming = true;
        connection->address = addressText(socket->peerAddress());
        // Room is made before the insert, so the newcomer is neither counted nor picked as the one
        // to close.
        makeRoomFor(connection->address);
        // A connection that never names the pairing is closed.
        connection->timer = m_clock.after(invitationWait, [this, peer] { closePeer(peer); });
        m_connections.insert(peer, connection);
        watch(peer, socket);
    }
}

// Counts the waiting connections by address in one pass and closes at most one. With 8 waiting
// from an address, its ninth closes the oldest of them and the count is 8 again once the newcomer
// is inserted.
void AvahiTcpTransport::makeRoomFor(const QString& address)
{
    // Peer numbers grow, so the smallest of an address is the connection of
    // it that has waited longest. A connection that named its pairing has
    // left the waiting ones: it is never closed to make room.
    struct Waiting {
        int count = 0;
        PeerId oldest = 0;
    };
    QHash<QString, Waiting> waitingByAddress;
    int waiting = 0;
    for (auto it = m_connections.constBegin(); it != m_connections.constEnd(); ++it) {
        const Connection& connection = **it;
        if (!connection.incoming || connection.contextReceived)
            continue;
        ++waiting;
        Waiting& entry = waitingByAddress[connection.address];
        ++entry.count;
        entry.oldest = entry.oldest == 0 ? it.key() : std::min(entry.oldest, it.key());
    }
    const Waiting here = waitingByAddress.value(address);
    if (here.count >= mostWaitingPerAddress) {
        closePeer(here.oldest);
        // Closing one lowers the total as well, so the limit over all addresses holds without a
        // second check.
        return;
    }
    if (waiting < mostWaitingConnections)
        return;
    Waiting most;
    for (const Waiting& entry : std::as_const(waitingByAddress)) {
        // On equal counts the longer wait loses: of two addresses with 5 each, whose oldest peers
        // are 12 and 7, peer 7 is closed. The order in which the hash is walked therefore does not
        // matter.
        if (entry.count > most.count || (entry.count == most.count && entry.oldest < most.oldest))
            most = entry;
    }
    closePeer(most.oldest);
}

// The handlers capture the peer number, not the connection. One failure can raise both
// errorOccurred and disconnected; the second finds no entry in the table and does nothing.
void AvahiTcpTransport::watch(PeerId peer, QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::readyRead, this, [this, peer] { onReadable(peer); });
    connect(socket, &QTcpSocket::disconnected, this, [this, peer] { onClosed(peer); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, peer] { onClosed(peer); });
}

void AvahiTcpTransport::onReadable(PeerId peer)
{
    const auto connection = m_connections.value(peer);
    if (!connection)
        return;
    connection->buffer += connection->socket->readAll();
    // A read may bring several frames or part of one. The table is checked on each round because
    // handling a frame may have closed the peer.
    while (connection->buffer.size() >= 4 && m_connections.value(peer) == connection) {
        const quint32 length = qFromBigEndian<quint32>(connection->buffer.constData());
        // Chosen anew for each frame, since the one before may have accepted the connection.
        const qsizetype cap = connection->accepted ? linkcrypto::largestPacket : largestContext;
        if (length > quint64(cap)) {
            onClosed(peer);
            return;
        }
        // The rest is still on its way: a length of 10 needs 14 bytes in the buffer, and with 9
        // the frame waits for the next read.
        if (connection->buffer.size() < 4 + qsizetype(length))
            return;
        const QByteArray payload = connection->buffer.mid(4, length);
        connection->buffer.remove(0, 4 + length);
        onFrame(peer, payload);
    }
}

void AvahiTcpTransport::onFrame(PeerId peer, const QByteArray& payload)
{
    // The peer has to be in the table; onReadable() checks that before each call.
    const auto connection = m_connections.value(peer);
    if (connection->incoming && !connection->contextReceived) {
        // From here on makeRoomFor() passes the connection over, even while the invitation is
        // unanswered.
        connection->contextReceived = true;
        emit invitationReceived(peer, payload);
        return;
    }
    // For an invitation sent from here, the first frame is the answer and must be empty; any
    // payload ends the connection.
    if (!connection->incoming && !connection->accepted) {
        if (!payload.isEmpty()) {
            onClosed(peer);
            return;
        }
        connection->accepted = true;
        connection->timer.reset();
        emit peerStateChanged(peer, PeerState::connected);
        return;
    }
    if (connection->accepted)
        emit packetReceived(peer, payload);
    else
        onClosed(peer); // a packet before the invitation was answered
}

void AvahiTcpTransport::answerInvitation(PeerId peer, bool accept)
{
    const auto connection = m_connections.value(peer);
    if (!connection || !connection->incoming || connection->accepted)
        return;
    if (!accept) {
        closePeer(peer);
        return;
    }
    // The flag and the empty frame come before the signal: a receiver may call send() at once,
    // which needs the flag, and its packet must follow the answer on the wire.
    connection->accepted = true;
    connection->timer.reset();
    connection->socket->write(frame(QByteArray()));
    emit peerStateChanged(peer, PeerState::connected);
}

void AvahiTcpTransport::browse()
{
    m_discovery.browse();
}

void AvahiTcpTransport::stopBrowsing()
{
    m_discovery.stopBrowsing();
}

void AvahiTcpTransport::invite(PeerId peer, const QByteArray& context, std::chrono::milliseconds timeout)
{
    const auto endpoint = m_found.constFind(peer);
    // An unknown peer, or one that already has a connection, is ignored without a signal.
    if (endpoint == m_found.constEnd() || m_connections.contains(peer))
        return;
    auto connection = std::make_shared<Connection>();
    connection->socket.reset(new QTcpSocket);
    connection->context = context;
    // Covers both connecting and waiting for the answer; onFrame() stops it on acceptance. It ends
    // in onClosed(), so the failure is reported.
    connection->timer = m_clock.after(timeout, [this, peer] { onClosed(peer); });
    m_connections.insert(peer, connection);
    QTcpSocket* socket = connection->socket.get();
    connect(socket, &QTcpSocket::connected, this, [socket, context] { socket->write(frame(context)); });
    watch(peer, socket);
    // Announced before connecting starts, so that it precedes any notConnected from a failed
    // attempt.
    emit peerStateChanged(peer, PeerState::connecting);
    socket->connectToHost(endpoint->host, endpoint->port);
}

void AvahiTcpTransport::send(PeerId peer, const QByteArray& packet)
{
    const auto connection = m_connections.value(peer);
    if (!connection || !connection->accepted || connection->socket->state() != QAbstractSocket::ConnectedState)
        throw std::runtime_error("the phone link has no such connection");
    // Success means the bytes were queued on the socket, not that they arrived.
    if (connection->socket->write(frame(packet)) < 0)
        throw std::runtime_error("the packet could not be written");
}

void AvahiTcpTransport::onClosed(PeerId peer)
{
    const auto connection = m_connections.value(peer);
    if (!connection)
        return;
    // An incoming connection that was not accepted had no state announced, so its end is silent.
    // An outgoing one was announced as connecting.
    const bool reported = connection->accepted || !connection->incoming;
    // Removed before the signal, so a receiver can invite() the same peer again straight away.
    forget(peer);
    if (reported)
        emit peerStateChanged(peer, PeerState::notConnected);
}

void AvahiTcpTransport::forget(PeerId peer)
{
    const auto connection = m_connections.take(peer);
    if (!connection)
        return;
    connection->timer.reset();
    // abort() emits disconnected, which would lead into onClosed(); dropping the handlers first
    // keeps the removal silent. Unsent bytes are discarded.
    connection->socket->disconnect(this);
    connection->socket->abort();
}

// Unlike onClosed(), this emits no peerStateChanged().
void AvahiTcpTransport::closePeer(PeerId peer)
{
    forget(peer);
}

void AvahiTcpTransport::stop()
{
    m_discovery.unpublish();
    m_discovery.stopBrowsing();
    // keys() returns a copy, which forget() can shrink the table under. The peer counter is not
    // reset, so old numbers are not given out again.
    for (const PeerId peer : m_connections.keys())
        forget(peer);
    m_server.close();
    m_found.clear();
    m_foundByEndpoint.clear();
}

QString AvahiTcpTransport::addressOf(PeerId peer) const
{
    const auto connection = m_connections.value(peer);
    if (!connection)
        return QString();
    return addressText(connection->socket->peerAddress());
}

} // namespace qm
