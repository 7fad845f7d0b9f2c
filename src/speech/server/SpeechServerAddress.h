// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace qm {

// The speech server address setting, accepted or refused. Only plain HTTP to a
// loopback host is accepted (the server receives the user's audio and file
// paths), with no user information, query or fragment, and a path that is
// empty or "v1". The accepted address is reduced to its server root: scheme,
// host and port with an empty path.
class SpeechServerAddress {
public:
    static SpeechServerAddress accept(const QString& setting);

    bool isAccepted() const { return m_failureKey.isEmpty(); }
    // The server root; valid only when accepted.
    const QUrl& root() const { return m_root; }
    // The refusal in English (the interface-string key), and in the interface
    // language; empty when accepted.
    const QString& failureKey() const { return m_failureKey; }
    QString failureMessage() const;

    // True when the root's port, if one is written, lies in 1 to 65535: the
    // stricter rule of the server's manager.
    static bool hasUsablePort(const QUrl& root);

    // The address of a request: each non-empty "/"-separated piece of
    // `relativePath` appended to the root as one path component.
    static QUrl requestUrl(const QUrl& root, const QString& relativePath);

private:
    SpeechServerAddress() = default;

    QUrl m_root;
    QString m_failureKey;
};

} // namespace qm
