// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/GuardedProxyServer.h"
#include "services/media/WebLink.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QThread;

namespace qm::MediaDownloader {

// Holds the link-download helper to the rule the application's own downloads
// keep: a link on the public internet does not get to send a request onto this
// computer or the local network, whether by a redirect or by naming media
// there. The helper is given a proxy on the loopback address that resolves
// every host the helper asks for once, judges the address it would reach, and
// connects only to one the judge counts as public; for the rest it answers 403
// and keeps the target for the failure. A link that is itself on this computer
// or the local network needs no guard: its helper run goes straight out.
// The proxy runs on a thread of its own, so the worker that waits for the
// helper is not needed for its traffic; it ends with this object. It serves
// this run's helper only (see GuardedProxyServer): the helper is given a
// secret of this run in the proxy's address and sends it with each request.
class HelperNetworkGuard {
public:
    // For a helper run on `link`; `isLocal` judges a target (scheme, resolved
    // address and port), by default isLocalNetworkLink.
    explicit HelperNetworkGuard(const QUrl& link, LocalAddressJudge isLocal = {},
                                GuardedProxyServer::Limits limits = {});
    ~HelperNetworkGuard();
    HelperNetworkGuard(const HelperNetworkGuard&) = delete;
    HelperNetworkGuard& operator=(const HelperNetworkGuard&) = delete;

    // The helper's arguments that route it through the proxy ("--proxy" and
    // "http://token:<secret>@127.0.0.1:<port>"), or none when the link needs
    // no guard. Throws DownloadError when the proxy cannot listen: the helper
    // is then not run.
    QStringList helperArguments();
    // The first target the proxy refused, as a link of its scheme, address and
    // port; none while it refused nothing.
    std::optional<QUrl> refusedTarget() const;
    // For a helper run that failed: when the proxy refused a target, that is
    // the failure, whatever the helper made of the refusal. Logs the target
    // and throws RefusedRedirectError.
    void throwIfRefused() const;

private:
    bool linkIsLocal() const;

    QUrl m_link;
    LocalAddressJudge m_isLocal;
    GuardedProxyServer::Limits m_limits;
    QByteArray m_secret;
    std::unique_ptr<QThread> m_thread;
    GuardedProxyServer* m_server = nullptr; // lives on m_thread
};

} // namespace qm::MediaDownloader
