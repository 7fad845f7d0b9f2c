// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LinkDiscovery.h"

namespace qm::test {

// Discovery for a phone that is told where the computer listens instead of
// browsing for it: every browse finds that one service at once.
class FixedAddressDiscovery final : public LinkDiscovery {
public:
    explicit FixedAddressDiscovery(Service service) : m_service(std::move(service)) {}

    void publish(quint16, const QMap<QString, QString>&) override {}
    void unpublish() override {}
    void browse() override;
    void stopBrowsing() override { m_browsing = false; }

private:
    Service m_service;
    bool m_browsing = false;
};

} // namespace qm::test
