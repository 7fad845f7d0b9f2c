// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperNetworkGuard.h"

#include "base/LocalAddress.h"
#include "base/RandomHexSecret.h"
#include "core/Localization.h"
#include "services/media/DownloadError.h"
#include "services/media/helper/GuardedProxyServer.h"
#include "services/media/RefusedRedirectError.h"
#include "core/QuillmarshLog.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QMetaObject>
#include <QThread>

namespace qm::MediaDownloader {

// Keeps a helper run on a public link away from local addresses by sending it through a proxy on
// this computer. helperArguments() decides whether the link needs the guard, starts the proxy on a
// thread of its own and returns the option that points the helper at it. After the run,
// refusedTarget() and throwIfRefused() report what the proxy turned away. A local link starts no
// proxy and adds no arguments.
HelperNetworkGuard::HelperNetworkGuard(const QUrl& link, LocalAddressJudge isLocal, GuardedProxyServer::Limits limits)
    : m_link(link)
    , m_isLocal(isLocal ? std::move(isLocal) : LocalAddressJudge(isLocalNetworkLink))
    , m_limits(limits)
    , m_secret(randomHexSecret<4>()) // 128 random bits
{
}

// A link on this computer or the local network needs no guard. A name under
// "localhost" counts as local only when it has addresses and every one is
// local: a resolver may answer such a name with any address, or only later.
bool HelperNetworkGuard::linkIsLocal() const
{
    if (!m_isLocal(m_link))
        return false;
    const QString host = m_link.host().toLower();
    if (!host.endsWith(QStringLiteral(".localhost")) && !host.endsWith(QStringLiteral(".localhost.")))
        return true;
    const QHostInfo found = QHostInfo::fromName(host);
    if (found.error() != QHostInfo::NoError || found.addresses().isEmpty())
        return false;
    for (const QHostAddress& address : found.addresses()) {
        QUrl judged = m_link;
        judged.setHost(address.toString());
        if (!m_isLocal(judged))
            return false;
    }
    return true;
}

HelperNetworkGuard::~HelperNetworkGuard()
{
    if (!m_thread)
        return;
    // The server and its connections are deleted on the thread they live on.
    GuardedProxyServer* server = m_server;
    // This must come before quit(), as the call waits for the thread's event loop to run it. For
    // the same reason the guard must not be destroyed on that thread, where the wait would never
    // end.
    QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

QStringList HelperNetworkGuard::helperArguments()
{
    if (linkIsLocal())
        return {};
    // Later calls reuse the same thread, server and secret.
    if (!m_thread) {
        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("helper-network-guard"));
        // The same user "token" and secret as in the proxy address returned below; the two must
        // stay in step.
        m_server = new GuardedProxyServer(m_isLocal, "Basic " + ("token:" + m_secret).toBase64(), m_limits);
        m_server->moveToThread(m_thread.get());
        m_thread->start();
    }
    quint16 port = 0;
    GuardedProxyServer* server = m_server;
    QMetaObject::invokeMethod(
        server,
        [server, &port] {
            // Port 0 lets the system pick a free port. `port` may be captured by reference because
            // the blocking call returns after the lambda has run; if it is still 0 then, listening
            // failed.
            if (server->isListening() || server->listen(QHostAddress::LocalHost, 0))
                port = server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (port == 0) {
        throw DownloadError(localizedFromDefaults(
            QStringLiteral("Quillmarsh could not start the download helper safely on this computer. Try again.")));
    }
    return {QStringLiteral("--proxy"),
            QStringLiteral("http://token:%1@127.0.0.1:%2").arg(QString::fromLatin1(m_secret)).arg(port)};
}

std::optional<QUrl> HelperNetworkGuard::refusedTarget() const
{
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
