// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/InMemoryLinkTransport.h"

#include <QMetaObject>

#include <stdexcept>

namespace qm {

// Each end holds a guarded pointer to the other, and whatever it does to the other runs as a
// queued call, so a caller sees its own state change at once and the other end's only once the
// event loop runs. Each end numbers the other from its own counter, so the two ids may differ.
// Join the pair first: until then queued work finds no other end and is dropped. Then come
// advertise and browse in either order, invite, answerInvitation and send. Injected strangers have
// ids too, but nothing sent to them crosses over.
void InMemoryLinkTransport::join(InMemoryLinkTransport& computer, InMemoryLinkTransport& phone)
{
    computer.m_other = &phone;
    phone.m_other = &computer;
}

InMemoryLinkTransport::InMemoryLinkTransport(QString address, QObject* parent)
    : LinkTransport(parent), m_address(std::move(address))
{
}

void InMemoryLinkTransport::deliverToOther(std::function<void(InMemoryLinkTransport&)> work)
{
    // The guarded copy turns null if the other end is destroyed before the call runs, and the work
    // is then skipped. Queuing on `this` also drops the call if the sender is destroyed first.
    QPointer<InMemoryLinkTransport> other = m_other;
    QMetaObject::invokeMethod(
        this, [other, work = std::move(work)] {
            if (other)
                work(*other);
        },
        Qt::QueuedConnection);
}

void InMemoryLinkTransport::advertise(const DiscoveryInfo& info)
{
    m_info = info;
    m_advertising = true;
    ++m_advertiseCount;
    deliverToOther([info](InMemoryLinkTransport& phone) {
        if (phone.m_browsing) {
            // An id already held is kept, so advertising again reports the same peer with the new
            // info, not a second one.
            if (phone.m_otherPeer == 0)
                phone.m_otherPeer = phone.m_nextPeer++;
            emit phone.peerFound(phone.m_otherPeer, info);
        }
    });
}

void InMemoryLinkTransport::answerInvitation(PeerId peer, bool accept)
{
    if (m_strangers.contains(peer)) {
        if (accept)
            emit peerStateChanged(peer, PeerState::connected);
        return;
    }
    if (peer != m_otherPeer)
        return;
    if (!accept) {
        // Both ends forget their ids, so the phone must find this end again before it can invite:
        // found as 1 and declined, it next finds it as 2.
        m_otherPeer = 0;
        deliverToOther([](InMemoryLinkTransport& phone) {
            const PeerId computer = phone.m_otherPeer;
            phone.m_otherPeer = 0;
            emit phone.peerStateChanged(computer, PeerState::notConnected);
        });
        return;
    }
    m_otherConnected = true;
    emit peerStateChanged(peer, PeerState::connected);
    // This call and any later send queue on the same object in order, so the phone is marked
    // connected before a packet sent right after accepting reaches it.
    deliverToOther([](InMemoryLinkTransport& phone) {
        phone.m_otherConnected = true;
        emit phone.peerStateChanged(phone.m_otherPeer, PeerState::connected);
    });
}

void InMemoryLinkTransport::browse()
{
    m_browsing = true;
    deliverToOther([](InMemoryLinkTransport& computer) {
        if (!computer.m_advertising)
            return;
        DiscoveryInfo info = computer.m_info;
        // The answer takes a second queued hop, during which the phone may stop browsing, so that
        // flag is tested on arrival.
        computer.deliverToOther([info](InMemoryLinkTransport& phone) {
            if (phone.m_browsing) {
                if (phone.m_otherPeer == 0)
                    phone.m_otherPeer = phone.m_nextPeer++;
                emit phone.peerFound(phone.m_otherPeer, info);
            }
        });
    });
}

void InMemoryLinkTransport::stopBrowsing()
{
    m_browsing = false;
}

void InMemoryLinkTransport::invite(PeerId peer, const QByteArray& context, std::chrono::milliseconds)
{
    if (peer != m_otherPeer)
        return;
    emit peerStateChanged(peer, PeerState::connecting);
    const QString address = m_address;
    deliverToOther([context, address](InMemoryLinkTransport& computer) {
        if (!computer.m_advertising)
            return;
        // An invitation that arrives gives the phone a new id here, so an answer to an earlier one
        // no longer matches.
        computer.m_otherPeer = computer.m_nextPeer++;
        emit computer.invitationReceived(computer.m_otherPeer, context);
    });
}

void InMemoryLinkTransport::send(PeerId peer, const QByteArray& packet)
{
    // The failure is used up by one send, strangers included, and that packet is not recorded.
    if (m_failNextSend) {
        m_failNextSend = false;
        throw std::runtime_error("the transfer failed");
    }
    if (m_strangers.contains(peer)) {
        m_sent.append(packet);
        return;
    }
    if (peer == 0 || peer != m_otherPeer || !m_otherConnected)
        throw std::runtime_error("no such connection");
    m_sent.append(packet);
    deliverToOther([packet](InMemoryLinkTransport& other) {
        // The connection may have ended while the packet was queued; it is then dropped.
        if (other.m_otherConnected && other.m_otherPeer != 0)
            emit other.packetReceived(other.m_otherPeer, packet);
    });
}

void InMemoryLinkTransport::closePeer(PeerId peer)
{
    if (m_strangers.remove(peer) > 0)
        return;
    if (peer == 0 || peer != m_otherPeer)
        return;
    // No signal is emitted at this end; only the other hears of the close. dropConnection reports
    // at both.
    m_otherPeer = 0;
    m_otherConnected = false;
    reportOtherGone();
}

void InMemoryLinkTransport::reportOtherGone()
{
    deliverToOther([](InMemoryLinkTransport& other) {
        // The id is saved first so that the signal can still name the peer after the state is
        // cleared.
        const PeerId gone = other.m_otherPeer;
        if (gone == 0)
            return;
        other.m_otherPeer = 0;
        other.m_otherConnected = false;
        emit other.peerStateChanged(gone, PeerState::notConnected);
    });
}

void InMemoryLinkTransport::stop()
{
    m_advertising = false;
    m_browsing = false;
    m_strangers.clear();
    if (m_otherPeer != 0) {
        m_otherPeer = 0;
        m_otherConnected = false;
        reportOtherGone();
    }
}

QString InMemoryLinkTransport::addressOf(PeerId peer) const
{
    if (m_strangers.contains(peer))
        return m_strangers.value(peer);
    return m_other ? m_other->m_address : QString();
}

LinkTransport::PeerId InMemoryLinkTransport::injectInvitation(const QString& address, const QByteArray& context)
{
    const PeerId peer = m_nextPeer++;
    // Stored before the signal, so a directly connected slot can already answer or ask for the
    // address.
    m_strangers.insert(peer, address);
    emit invitationReceived(peer, context);
    return peer;
}

void InMemoryLinkTransport::injectPacket(PeerId peer, const QByteArray& packet)
{
    emit packetReceived(peer, packet);
}

void InMemoryLinkTransport::dropConnection()
{
    const PeerId mine = m_otherPeer;
    if (mine == 0)
        return;
    m_otherPeer = 0;
    m_otherConnected = false;
    emit peerStateChanged(mine, PeerState::notConnected);
    reportOtherGone();
}

} // namespace qm
