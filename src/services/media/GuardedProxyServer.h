// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/WebLink.h"

#include <QTcpServer>
#include <QUrl>

#include <mutex>
#include <optional>

namespace qm::MediaDownloader {

// The loopback proxy of a HelperNetworkGuard: takes each connection the
// helper opens and hands it to a GuardedProxyConnection of its own, which
// applies the judge. Lives on the guard's thread.
class GuardedProxyServer : public QTcpServer {
    Q_OBJECT
public:
    explicit GuardedProxyServer(LocalAddressJudge isLocal);

    // The first refused target; any thread may ask.
    std::optional<QUrl> refusedTarget() const;
    void noteRefused(const QUrl& target);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    LocalAddressJudge m_isLocal;
    mutable std::mutex m_lock;
    std::optional<QUrl> m_refused;
};

} // namespace qm::MediaDownloader
