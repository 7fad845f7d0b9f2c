// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

#include <chrono>

namespace qm {

// How the two ends of the phone link find and reach each other on the local
// network and carry single packets: this computer advertises and answers
// invitations, the phone browses and invites. A peer is one reachable device
// or connection, named by a number the transport never reuses. After stop()
// nothing more is reported about the peers of that run.
class LinkTransport : public QObject {
    Q_OBJECT
public:
    using PeerId = quint64;
    enum class PeerState { notConnected, connecting, connected };
    using DiscoveryInfo = QMap<QString, QString>;

    using QObject::QObject;

    // This computer: listen and advertise with `info`.
    virtual void advertise(const DiscoveryInfo& info) = 0;
    virtual void answerInvitation(PeerId peer, bool accept) = 0;
    // The phone: look for advertisers; invite a found one.
    virtual void browse() = 0;
    virtual void stopBrowsing() = 0;
    virtual void invite(PeerId peer, const QByteArray& context, std::chrono::milliseconds timeout) = 0;

    // Sends one packet to a connected peer, reliably and in order; throws
    // std::runtime_error when it cannot be handed over.
    virtual void send(PeerId peer, const QByteArray& packet) = 0;
    // Ends one connection; no state report for it follows.
    virtual void closePeer(PeerId peer) = 0;
    // Stops advertising or browsing and ends every connection.
    virtual void stop() = 0;
    // The network address a peer comes from, for the back-off of bad peers.
    virtual QString addressOf(PeerId peer) const = 0;

signals:
    void invitationReceived(qm::LinkTransport::PeerId peer, const QByteArray& context);
    void peerFound(qm::LinkTransport::PeerId peer, const qm::LinkTransport::DiscoveryInfo& info);
    void peerStateChanged(qm::LinkTransport::PeerId peer, qm::LinkTransport::PeerState state);
    void packetReceived(qm::LinkTransport::PeerId peer, const QByteArray& packet);
    void advertisingFailed();
    void browsingFailed();
    // Listening, but the network's discovery service is not reachable, so the
    // phone cannot find this computer on its own.
    void discoveryUnavailable();
};

} // namespace qm
