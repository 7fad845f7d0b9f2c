// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LinkTransport.h"

#include <QHash>
#include <QTcpServer>

#include <memory>

class QTcpSocket;

namespace qm {

class LinkClock;
class LinkDiscovery;

// The phone link over the local network: DNS-SD discovery (Avahi on this
// platform) and plain TCP, one peer at a time. Every packet travels as one
// frame: a 4-byte big-endian length, then the bytes. The phone's first frame
// is its invitation context; this computer answers an accepted invitation
// with an empty frame, and from then on frames are sealed packets. A frame
// over the packet cap ends its connection. When no discovery daemon runs the
// port still listens, and `discoveryUnavailable` says so.
//
// Any device on the network may open connections that never name a pairing.
// Such a connection has a few seconds to do so, and only a few wait at a
// time, from one address and in all. Past those limits a new connection is
// not turned away: it takes the place of the oldest waiting one of its own
// address, or of the address that holds the most, so sockets held open from
// one address cannot keep the paired phone from presenting its invitation.
// A connection that presented one is no longer waiting and is never closed
// to make room. The waits run on the link clock.
class AvahiTcpTransport final : public LinkTransport {
    Q_OBJECT
public:
    AvahiTcpTransport(LinkDiscovery& discovery, LinkClock& clock, QObject* parent = nullptr);
    ~AvahiTcpTransport() override;

    void advertise(const DiscoveryInfo& info) override;
    void answerInvitation(PeerId peer, bool accept) override;
    void browse() override;
    void stopBrowsing() override;
    void invite(PeerId peer, const QByteArray& context, std::chrono::milliseconds timeout) override;
    void send(PeerId peer, const QByteArray& packet) override;
    void closePeer(PeerId peer) override;
    void stop() override;
    QString addressOf(PeerId peer) const override;

    // The listening port (0 when not listening).
    quint16 port() const;

private:
    struct Connection;
    struct Endpoint {
        QString host;
        quint16 port = 0;
    };

    void onNewConnection();
    void makeRoomFor(const QString& address);
    void onReadable(PeerId peer);
    void onFrame(PeerId peer, const QByteArray& frame);
    void onClosed(PeerId peer);
    void watch(PeerId peer, QTcpSocket* socket);
    void forget(PeerId peer);

    LinkDiscovery& m_discovery;
    LinkClock& m_clock;
    QTcpServer m_server;
    PeerId m_nextPeer = 1;
    QHash<PeerId, std::shared_ptr<Connection>> m_connections;
    QHash<PeerId, Endpoint> m_found;
    QHash<QString, PeerId> m_foundByEndpoint;
};

} // namespace qm
