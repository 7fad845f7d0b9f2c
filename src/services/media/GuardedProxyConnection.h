// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/WebLink.h"

#include <QByteArray>
#include <QHostInfo>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

namespace qm::MediaDownloader {

// One connection of the helper to its proxy. It reads the request head: a
// CONNECT for an https target, or a request whose target is an absolute
// http link. The target's host is resolved here, once, and the connection
// goes to the first resolved address the judge counts as public; what it
// connects to is what was judged, so a name that answers differently a
// second time changes nothing. Then the bytes pass through unchanged both
// ways, reading from one side only while the other keeps up. A target with
// no public address is answered 403 and reported through `onRefused`.
//
// Before any of that, the connection must be the helper's: a client socket
// of another user is closed at once, a head without the run's
// Proxy-Authorization is answered 407, and a connection is closed when its
// head does not arrive within `headTimeout` or no byte moves for
// `idleTimeout`.
class GuardedProxyConnection : public QObject {
    Q_OBJECT
public:
    struct Rules {
        LocalAddressJudge isLocal;
        QByteArray authorization;
        std::chrono::milliseconds headTimeout;
        std::chrono::milliseconds idleTimeout;
    };

    GuardedProxyConnection(qintptr descriptor, Rules rules, std::function<void(const QUrl&)> onRefused,
                           QObject* parent);

    // A request head larger than this is not a helper's and is refused,
    // whether it arrives in pieces or at once.
    static constexpr qsizetype headLimit = 64 * 1024;

private:
    bool isOwnUsersClient() const;
    void readHead();
    bool parseHead(qsizetype headEnd);
    bool isAuthorized(const QList<QByteArray>& lines) const;
    void moved();
    void resolved(const QHostInfo& info);
    void connectUpstream(const QHostAddress& address);
    bool isPublic(const QHostAddress& address) const;
    void refuse();
    void upstreamConnected();
    void answer(const char* status);
    void pump(QTcpSocket& from, QTcpSocket& to);
    void finish();

    Rules m_rules;
    std::function<void(const QUrl&)> m_onRefused;
    QTimer m_quiet;
    QTcpSocket m_client;
    QTcpSocket m_upstream;
    QByteArray m_head;
    QByteArray m_forward; // what goes to the target first
    QString m_scheme;
    QString m_host;
    quint16 m_port = 0;
    bool m_tunnel = false;
    bool m_passing = false;
};

} // namespace qm::MediaDownloader
