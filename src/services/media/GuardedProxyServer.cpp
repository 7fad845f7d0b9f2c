// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/GuardedProxyServer.h"

#include "services/media/GuardedProxyConnection.h"

#include <unistd.h>

namespace qm::MediaDownloader {

GuardedProxyServer::GuardedProxyServer(LocalAddressJudge isLocal, QByteArray authorization, Limits limits)
    : m_isLocal(std::move(isLocal)), m_authorization(std::move(authorization)), m_limits(limits)
{
}

std::optional<QUrl> GuardedProxyServer::refusedTarget() const
{
    // The lock is needed because the asking thread may differ from the one that notes a refusal.
    const std::lock_guard guard(m_lock);
    return m_refused;
}

void GuardedProxyServer::noteRefused(const QUrl& target)
{
    const std::lock_guard guard(m_lock);
    // Later refusals do not replace the first.
    if (!m_refused)
        m_refused = target;
}

void GuardedProxyServer::incomingConnection(qintptr descriptor)
{
    // With a limit of 32, the 33rd connection is closed here; no socket object owns the descriptor
    // yet.
    if (m_open >= m_limits.maximumConnections) {
        ::close(int(descriptor));
        return;
    }
    auto* connection = new GuardedProxyConnection(
        descriptor, {m_isLocal, m_authorization, m_limits.headTimeout, m_limits.idleTimeout},
        [this](const QUrl& target) { noteRefused(target); }, this);
    // A connection that rejects its client in its constructor uses deleteLater(), so it still
    // exists here and its count is taken back once it is destroyed.
    ++m_open;
    connect(connection, &QObject::destroyed, this, [this] { --m_open; });
}

} // namespace qm::MediaDownloader
