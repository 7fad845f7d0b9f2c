// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/WebLink.h"

#include <QTcpServer>
#include <QUrl>

#include <chrono>
#include <mutex>
#include <optional>

namespace qm::MediaDownloader {

// The loopback proxy of a HelperNetworkGuard: takes each connection the
// helper opens and hands it to a GuardedProxyConnection of its own, which
// applies the judge. It serves its own helper only: a connection must carry
// the run's credentials, one from another user's socket is closed at once,
// at most `maximumConnections` are open at a time (more are closed as they
// arrive), and one that sends no whole request head in time or goes idle is
// closed, so no other local process can use it or exhaust the application's
// descriptors through it. Lives on the guard's thread.
class GuardedProxyServer : public QTcpServer {
    Q_OBJECT
public:
    struct Limits {
        int maximumConnections = 32;
        std::chrono::milliseconds headTimeout{10000};
        std::chrono::milliseconds idleTimeout{120000};
    };

    // `authorization` is the Proxy-Authorization value the helper sends.
    GuardedProxyServer(LocalAddressJudge isLocal, QByteArray authorization, Limits limits);

    // The first refused target; any thread may ask.
    std::optional<QUrl> refusedTarget() const;
    void noteRefused(const QUrl& target);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    LocalAddressJudge m_isLocal;
    QByteArray m_authorization;
    Limits m_limits;
    int m_open = 0;
    mutable std::mutex m_lock;
    std::optional<QUrl> m_refused;
};

} // namespace qm::MediaDownloader
