// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

namespace qm {

// The pairing of this computer with one phone: a public identifier and a
// 32-byte secret that never travels over the link.
struct QMLinkCredential {
    QUuid id;
    QByteArray secret;

    // A new pairing: a random identifier and 32 bytes of the system's
    // cryptographic random source. Throws QMLinkError when that source fails.
    static QMLinkCredential makeNew();

    // "QM1." + the id as upper-case text + "." + the secret in standard Base64:
    // always 85 characters.
    QString pairingCode() const;

    QByteArray toJson() const;
    // Both keys are required; throws json::JsonError otherwise.
    static QMLinkCredential fromJson(const QByteArray& json);

    bool operator==(const QMLinkCredential& other) const = default;
};

} // namespace qm
