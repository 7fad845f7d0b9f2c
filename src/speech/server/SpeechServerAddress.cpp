// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/SpeechServerAddress.h"

#include "core/Localization.h"

#include <QStringList>

namespace qm {

namespace {

// Checks the address setting, reduces it to the server root and builds request addresses from that
// root. A refusal travels as one of the English keys below and is translated when the message is
// asked for; an empty key means accepted, so each refusal needs a non-empty one.
const QString notLoopbackHttp = u"Use an HTTP loopback address such as http://127.0.0.1:8765."_qs;
const QString pathNotAllowed = u"Only the server root or /v1 path is allowed."_qs;
const QString malformed = u"The local server URL is malformed."_qs;

QString trimmed(QString text, QChar character)
{
    while (text.startsWith(character))
        text.remove(0, 1);
    while (text.endsWith(character))
        text.chop(1);
    return text;
}

bool isLoopbackHost(QString host)
{
    // An IPv6 host may come in brackets, so "[::1]" is compared as "::1".
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    return host == u"localhost" || host == u"127.0.0.1" || host == u"::1";
}

// Empty when the address names an HTTP loopback host and nothing else that
// could carry data elsewhere; otherwise the key of the refusal.
QString refusalOfHost(const QUrl& url)
{
    if (!url.isValid() || url.scheme().toLower() != u"http")
        return notLoopbackHttp;
    const QString host = url.host().toLower();
    if (host.isEmpty() || !url.userName().isEmpty() || !url.password().isEmpty() || url.hasQuery()
        || url.hasFragment())
        return notLoopbackHttp;
    if (!isLoopbackHost(host))
        return notLoopbackHttp;
    // Slashes at both ends are dropped first, so "/v1" and "/v1/" both pass, while "/v1/models" is
    // refused.
    const QString path = trimmed(url.path(), u'/');
    if (!path.isEmpty() && path != u"v1")
        return pathNotAllowed;
    return {};
}

} // namespace

SpeechServerAddress SpeechServerAddress::accept(const QString& setting)
{
    SpeechServerAddress address;
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    address.m_failureKey = refusalOfHost(url);
    if (!address.isAccepted())
        return address;
    QUrl root = url;
    root.setPath(QString());
    if (!root.isValid()) {
        address.m_failureKey = malformed;
        return address;
    }
    address.m_root = root;
    return address;
}

QString SpeechServerAddress::failureMessage() const
{
    return m_failureKey.isEmpty() ? QString() : localizedFromDefaults(m_failureKey);
}

bool SpeechServerAddress::hasUsablePort(const QUrl& root)
{
    // QUrl gives -1 when no port is written, which is allowed; a written 0 is not.
    const int port = root.port();
    return port == -1 || (port >= 1 && port <= 65535);
}

QUrl SpeechServerAddress::requestUrl(const QUrl& root, const QString& relativePath)
{
    QUrl url = root;
    const QStringList pieces = relativePath.split(u'/', Qt::SkipEmptyParts);
    // Replaces the path of the root, which is empty in an accepted address: "v1//models" becomes
    // "/v1/models".
    url.setPath(u'/' + pieces.join(u'/'));
    return url;
}

} // namespace qm
