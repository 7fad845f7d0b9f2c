// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/GuardedProxyConnection.h"

#include "platform/LoopbackListenerOwnership.h"

#include <QHostAddress>
#include <QList>

#include <unistd.h>

namespace qm::MediaDownloader {
namespace {

// What each side may hold before reading from the other pauses.
constexpr qint64 socketBuffer = 256 * 1024;
constexpr qint64 pumpPiece = 64 * 1024;

// Request headers that belong to the hop to the proxy, not to the target.
bool isHopHeader(const QByteArray& line)
{
    const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
    return name == "proxy-connection" || name == "proxy-authorization" || name == "connection"
        || name == "keep-alive";
}

// Compares the whole of both, so the time taken tells nothing of where they differ.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

GuardedProxyConnection::GuardedProxyConnection(qintptr descriptor, Rules rules,
                                               std::function<void(const QUrl&)> onRefused, QObject* parent)
    : QObject(parent), m_rules(std::move(rules)), m_onRefused(std::move(onRefused))
{
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        if (m_passing) {
            m_passing = false;
            finish();
        } else {
            answer("408 Request Timeout");
        }
    });
    m_client.setReadBufferSize(socketBuffer);
    m_upstream.setReadBufferSize(socketBuffer);
    connect(&m_client, &QTcpSocket::readyRead, this, [this] {
        if (m_passing)
            pump(m_client, m_upstream);
        else if (m_host.isEmpty())
            readHead();
    });
    connect(&m_client, &QTcpSocket::disconnected, this, [this] { finish(); });
    connect(&m_upstream, &QTcpSocket::connected, this, [this] { upstreamConnected(); });
    connect(&m_upstream, &QTcpSocket::readyRead, this, [this] { pump(m_upstream, m_client); });
    connect(&m_upstream, &QTcpSocket::bytesWritten, this, [this] { pump(m_client, m_upstream); });
    connect(&m_client, &QTcpSocket::bytesWritten, this, [this] { pump(m_upstream, m_client); });
    connect(&m_upstream, &QTcpSocket::disconnected, this, [this] { finish(); });
    connect(&m_upstream, &QTcpSocket::errorOccurred, this, [this] {
        if (!m_passing)
            answer("502 Bad Gateway");
    });
    if (!m_client.setSocketDescriptor(descriptor) || !isOwnUsersClient()) {
        m_client.abort();
        deleteLater();
        return;
    }
    m_quiet.start(m_rules.headTimeout);
}

// Whether the other end is a socket of this user's: the loopback port is open
// to every account on the computer. A client the tables do not show (they
// cannot be read) is left to the credentials.
bool GuardedProxyConnection::isOwnUsersClient() const
{
    const std::optional<uid_t> owner = LoopbackListenerOwnership().clientOwner(m_client.peerPort(), m_client.localPort());
    return !owner || *owner == ::getuid();
}

void GuardedProxyConnection::readHead()
{
    m_head += m_client.readAll();
    const qsizetype end = m_head.indexOf("\r\n\r\n");
    if ((end < 0 && m_head.size() > headLimit) || end + 4 > headLimit) {
        answer("431 Request Header Fields Too Large");
        return;
    }
    if (end < 0)
        return;
    if (!isAuthorized(m_head.left(end).split('\n'))) {
        answer("407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"Quillmarsh\"");
        return;
    }
    if (!parseHead(end)) {
        answer("400 Bad Request");
        return;
    }
    // From here the target's lookup and connection count as the wait.
    moved();
    QHostAddress literal;
    if (literal.setAddress(m_host)) {
        connectUpstream(literal);
        return;
    }
    QHostInfo::lookupHost(m_host, this, [this](const QHostInfo& info) { resolved(info); });
}

bool GuardedProxyConnection::parseHead(qsizetype headEnd)
{
    const QList<QByteArray> lines = m_head.left(headEnd).split('\n');
    const QList<QByteArray> request = lines.first().trimmed().split(' ');
    if (request.size() != 3 || !request[2].startsWith("HTTP/1."))
        return false;
    const QByteArray rest = m_head.mid(headEnd + 4);
    m_tunnel = request[0] == "CONNECT";
    QUrl target;
    if (m_tunnel) {
        target = QUrl(QStringLiteral("https://") + QString::fromLatin1(request[1]));
    } else {
        target = QUrl(QString::fromLatin1(request[1]), QUrl::StrictMode);
        if (target.scheme() != u"http")
            return false;
        // The target gets the request as a server expects it: its path, no
        // proxy headers, and one request on the connection.
        const QByteArray path = target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        m_forward = request[0] + ' ' + (path.isEmpty() ? QByteArray("/") : path) + ' ' + request[2] + "\r\n";
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (!line.isEmpty() && !isHopHeader(line))
                m_forward += line + "\r\n";
        }
        m_forward += "Connection: close\r\n\r\n";
    }
    m_forward += rest;
    m_scheme = target.scheme();
    m_host = target.host();
    m_port = quint16(target.port(m_tunnel ? 443 : 80));
    return target.isValid() && !m_host.isEmpty() && m_port != 0;
}

// Whether the head carries this run's credentials.
bool GuardedProxyConnection::isAuthorized(const QList<QByteArray>& lines) const
{
    bool authorized = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "proxy-authorization")
            authorized = sameBytes(line.mid(colon + 1).trimmed(), m_rules.authorization);
    }
    return authorized;
}

void GuardedProxyConnection::resolved(const QHostInfo& info)
{
    // The resolver's own words stand in the answer's reason, which the helper
    // quotes in its error, so a host that does not exist is told as such.
    if (info.error() == QHostInfo::HostNotFound || (info.error() == QHostInfo::NoError && info.addresses().isEmpty())) {
        answer("502 Name or service not known");
        return;
    }
    if (info.error() != QHostInfo::NoError) {
        answer("502 Bad Gateway");
        return;
    }
    for (const QHostAddress& address : info.addresses()) {
        if (isPublic(address)) {
            m_upstream.connectToHost(address, m_port);
            return;
        }
    }
    refuse();
}

void GuardedProxyConnection::connectUpstream(const QHostAddress& address)
{
    if (isPublic(address))
        m_upstream.connectToHost(address, m_port);
    else
        refuse();
}

bool GuardedProxyConnection::isPublic(const QHostAddress& address) const
{
    QUrl judged;
    judged.setScheme(m_scheme);
    judged.setHost(address.toString());
    judged.setPort(m_port);
    // An address the link form cannot hold is not judged public.
    return !judged.host().isEmpty() && !m_rules.isLocal(judged);
}

void GuardedProxyConnection::refuse()
{
    QUrl asked;
    asked.setScheme(m_scheme);
    asked.setHost(m_host);
    asked.setPort(m_port);
    m_onRefused(asked);
    answer("403 Forbidden");
}

void GuardedProxyConnection::upstreamConnected()
{
    if (m_tunnel)
        m_client.write("HTTP/1.1 200 Connection established\r\n\r\n");
    m_upstream.write(m_forward);
    m_forward.clear();
    m_passing = true;
    moved();
    pump(m_client, m_upstream);
}

// Bytes moved: the connection is not idle.
void GuardedProxyConnection::moved()
{
    m_quiet.start(m_rules.idleTimeout);
}

void GuardedProxyConnection::answer(const char* status)
{
    m_client.write(QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    m_client.disconnectFromHost();
    m_upstream.abort();
    m_passing = false;
    m_quiet.stop();
    // A client that never reads the answer is not waited for.
    if (m_client.state() != QAbstractSocket::UnconnectedState)
        QTimer::singleShot(m_rules.headTimeout, this, [this] { m_client.abort(); deleteLater(); });
}

void GuardedProxyConnection::pump(QTcpSocket& from, QTcpSocket& to)
{
    if (!m_passing)
        return;
    bool any = false;
    while (from.bytesAvailable() > 0 && to.bytesToWrite() < socketBuffer) {
        to.write(from.read(pumpPiece));
        any = true;
    }
    if (any)
        moved();
}

void GuardedProxyConnection::finish()
{
    // What one side still holds goes to the other before it is closed too.
    if (m_passing) {
        while (m_upstream.bytesAvailable() > 0)
            m_client.write(m_upstream.read(pumpPiece));
        while (m_client.bytesAvailable() > 0)
            m_upstream.write(m_client.read(pumpPiece));
        m_passing = false;
    }
    m_client.disconnectFromHost();
    m_upstream.disconnectFromHost();
    if (m_client.state() == QAbstractSocket::UnconnectedState && m_upstream.state() == QAbstractSocket::UnconnectedState)
        deleteLater();
}

} // namespace qm::MediaDownloader
