// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/GuardedProxyServer.h"

#include "services/media/GuardedProxyConnection.h"

namespace qm::MediaDownloader {

GuardedProxyServer::GuardedProxyServer(LocalAddressJudge isLocal) : m_isLocal(std::move(isLocal)) {}

std::optional<QUrl> GuardedProxyServer::refusedTarget() const
{
    const std::lock_guard guard(m_lock);
    return m_refused;
}

void GuardedProxyServer::noteRefused(const QUrl& target)
{
    const std::lock_guard guard(m_lock);
    if (!m_refused)
        m_refused = target;
}

void GuardedProxyServer::incomingConnection(qintptr descriptor)
{
    new GuardedProxyConnection(descriptor, m_isLocal, [this](const QUrl& target) { noteRefused(target); }, this);
}

} // namespace qm::MediaDownloader
