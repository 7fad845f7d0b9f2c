// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/InMemoryLinkDiscovery.h"

#include <QMetaObject>

namespace qm {

// Links two ends so that a service published on one is found by the other; whichever of publish()
// and browse() comes second makes the offer, and join() itself makes none. Signals are queued, so
// they arrive after the call has returned.
void InMemoryLinkDiscovery::join(InMemoryLinkDiscovery& a, InMemoryLinkDiscovery& b)
{
    a.m_other = &b;
    b.m_other = &a;
}

void InMemoryLinkDiscovery::publish(quint16 port, const QMap<QString, QString>& txt)
{
    if (!m_available) {
        QMetaObject::invokeMethod(this, &InMemoryLinkDiscovery::unavailable, Qt::QueuedConnection);
        return;
    }
    m_service = Service{QStringLiteral("Quillmarsh"), QStringLiteral("127.0.0.1"), port, txt};
    m_publishing = true;
    QMetaObject::invokeMethod(this, &InMemoryLinkDiscovery::published, Qt::QueuedConnection);
    if (m_other && m_other->m_browsing)
        offerTo(*m_other);
}

void InMemoryLinkDiscovery::unpublish()
{
    m_publishing = false;
}

void InMemoryLinkDiscovery::browse()
{
    m_browsing = true;
    if (m_other && m_other->m_publishing)
        m_other->offerTo(*this);
}

void InMemoryLinkDiscovery::stopBrowsing()
{
    m_browsing = false;
}

void InMemoryLinkDiscovery::offerTo(InMemoryLinkDiscovery& browser) const
{
    // Copied now, so a later publish() does not change an offer already on its way.
    const Service service = m_service;
    QPointer<InMemoryLinkDiscovery> target(&browser);
    QMetaObject::invokeMethod(
        &browser, [target, service] {
            // The browser may have stopped or been destroyed since the offer was queued.
            if (target && target->m_browsing)
                emit target->found(service);
        },
        Qt::QueuedConnection);
}

} // namespace qm
