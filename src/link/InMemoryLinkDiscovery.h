// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LinkDiscovery.h"

#include <QPointer>

namespace qm {

// Discovery between two ends joined in memory, for tests that carry the
// link over real loopback TCP without a discovery daemon. `setAvailable(false)`
// plays a machine where no daemon runs.
class InMemoryLinkDiscovery final : public LinkDiscovery {
    Q_OBJECT
public:
    static void join(InMemoryLinkDiscovery& a, InMemoryLinkDiscovery& b);
    using LinkDiscovery::LinkDiscovery;

    void publish(quint16 port, const QMap<QString, QString>& txt) override;
    void unpublish() override;
    void browse() override;
    void stopBrowsing() override;

    void setAvailable(bool available) { m_available = available; }
    bool publishing() const { return m_publishing; }
    quint16 publishedPort() const { return m_service.port; }

private:
    void offerTo(InMemoryLinkDiscovery& browser) const;

    QPointer<InMemoryLinkDiscovery> m_other;
    bool m_available = true;
    bool m_publishing = false;
    bool m_browsing = false;
    Service m_service;
};

} // namespace qm
