// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/HelperNetworkGuard.h"

#include "base/LocalAddress.h"
#include "core/Localization.h"
#include "services/media/DownloadError.h"
#include "services/media/GuardedProxyServer.h"
#include "services/media/RefusedRedirectError.h"
#include "core/QuillmarshLog.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QThread>

namespace qm::MediaDownloader {

// Runs a filtering proxy on its own thread and supplies the arguments that send the helper through
// it. helperArguments creates thread and server on first need, and after a failed run
// throwIfRefused turns a recorded refusal into the error to report. An empty judge is replaced
// here, so m_isLocal can be called without a check.
HelperNetworkGuard::HelperNetworkGuard(const QUrl& link, LocalAddressJudge isLocal)
    : m_link(link), m_isLocal(isLocal ? std::move(isLocal) : LocalAddressJudge(isLocalNetworkLink))
{
}

HelperNetworkGuard::~HelperNetworkGuard()
{
    if (!m_thread)
        return;
    // The server and its connections are deleted on the thread they live on.
    GuardedProxyServer* server = m_server;
    // Blocks until the server is deleted, while the thread's event loop still runs to do it;
    // quitting first would leave this call waiting forever. For the same reason the guard must not
    // be destroyed on its own thread.
    QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

QStringList HelperNetworkGuard::helperArguments()
{
    if (m_isLocal(m_link))
        return {};
    if (!m_thread) {
        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("helper-network-guard"));
        m_server = new GuardedProxyServer(m_isLocal);
        // Moved before the thread starts, by the thread that created it, as Qt requires.
        m_server->moveToThread(m_thread.get());
        m_thread->start();
    }
    quint16 port = 0;
    GuardedProxyServer* server = m_server;
    QMetaObject::invokeMethod(
        server,
        [server, &port] {
            // Port 0 lets the system pick a free one. A repeated call finds the server listening
            // and returns the same port; on failure `port` stays 0.
            if (server->isListening() || server->listen(QHostAddress::LocalHost, 0))
                port = server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (port == 0) {
        throw DownloadError(localizedFromDefaults(
            QStringLiteral("Quillmarsh could not start the download helper safely on this computer. Try again.")));
    }
    return {QStringLiteral("--proxy"), QStringLiteral("http://127.0.0.1:%1").arg(port)};
}

std::optional<QUrl> HelperNetworkGuard::refusedTarget() const
{
    // There is no server for a local link or before helperArguments was called, which reads as
    // nothing refused.
    return m_server ? m_server->refusedTarget() : std::nullopt;
}

void HelperNetworkGuard::throwIfRefused() const
{
    const auto refused = refusedTarget();
    if (!refused)
        return;
    QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp was kept from a local address for ") + siteOf(m_link)
                                    + QStringLiteral(": ") + loggableLink(*refused));
    throw RefusedRedirectError(RefusedRedirectError::Way::page);
}

} // namespace qm::MediaDownloader
