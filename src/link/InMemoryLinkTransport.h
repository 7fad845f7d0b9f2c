// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LinkTransport.h"

#include <QHash>
#include <QPointer>

#include <functional>

namespace qm {

// One end of a pair of transports joined in memory, for tests: the phone end
// finds the computer end while it advertises, invitations and packets cross
// over through the event loop, as they would over the network. A test can
// also stand in for another device on the network (`injectInvitation`).
class InMemoryLinkTransport final : public LinkTransport {
    Q_OBJECT
public:
    static void join(InMemoryLinkTransport& computer, InMemoryLinkTransport& phone);

    explicit InMemoryLinkTransport(QString address, QObject* parent = nullptr);

    // Advertising, and what a test reads of it.
    void advertise(const DiscoveryInfo& info) override;
    bool advertising() const { return m_advertising; }
    const DiscoveryInfo& advertisedInfo() const { return m_info; }
    int advertiseCount() const { return m_advertiseCount; }

    // Finding the other end and inviting it; a stranger's invitation a test injects.
    void answerInvitation(PeerId peer, bool accept) override;
    // A stranger at `address` invites this end: its peer id.
    PeerId injectInvitation(const QString& address, const QByteArray& context);
    void browse() override;
    void stopBrowsing() override;
    void invite(PeerId peer, const QByteArray& context, std::chrono::milliseconds timeout) override;

    // Packets both ways, and a failure a test asks for.
    void send(PeerId peer, const QByteArray& packet) override;
    // Every packet this end sent, in order.
    const QList<QByteArray>& sentPackets() const { return m_sent; }
    void failNextSend() { m_failNextSend = true; }
    // A packet from a peer, as if it came over the network.
    void injectPacket(PeerId peer, const QByteArray& packet);

    // Connections ending, on purpose or by a break.
    void closePeer(PeerId peer) override;
    void stop() override;
    // The connection to the other end breaks.
    void dropConnection();
    QString addressOf(PeerId peer) const override;
    // How this end names the other end's current connection (0 for none).
    PeerId currentPeer() const { return m_otherPeer; }

private:
    void deliverToOther(std::function<void(InMemoryLinkTransport&)> work);
    void reportOtherGone();

    QString m_address;
    QPointer<InMemoryLinkTransport> m_other;
    DiscoveryInfo m_info;
    bool m_advertising = false;
    bool m_browsing = false;
    int m_advertiseCount = 0;
    bool m_failNextSend = false;
    PeerId m_nextPeer = 1;
    PeerId m_otherPeer = 0; // how this end names the other end's current connection
    bool m_otherConnected = false;
    QHash<PeerId, QString> m_strangers;
    QList<QByteArray> m_sent;
};

} // namespace qm
