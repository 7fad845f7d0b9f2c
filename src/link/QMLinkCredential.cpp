// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/QMLinkCredential.h"

#include "base/JsonFields.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMLinkError.h"

#include <openssl/rand.h>

namespace qm {

// Creates the pairing of this computer with a phone and turns it into a pairing code or JSON, and
// back from JSON. A new credential is returned only when RAND_bytes filled the whole secret;
// reading keeps the same rule by refusing a secret of another length.
QMLinkCredential QMLinkCredential::makeNew()
{
    QMLinkCredential credential;
    credential.id = QUuid::createUuid();
    credential.secret.resize(32);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(credential.secret.data()), 32) != 1)
        throw QMLinkError(linktext::keySaveFailed);
    return credential;
}

QString QMLinkCredential::pairingCode() const
{
    // The parts add up to 4 + 36 + 1 + 44 characters, as 32 bytes make 44 in padded Base64.
    return QStringLiteral("QM1.") + linkjson::uuidText(id) + QLatin1Char('.') + QString::fromLatin1(secret.toBase64());
}

QByteArray QMLinkCredential::toJson() const
{
    return linkjson::write(QJsonObject{{QStringLiteral("id"), linkjson::uuidText(id)},
                                       {QStringLiteral("secret"), QString::fromLatin1(secret.toBase64())}});
}

QMLinkCredential QMLinkCredential::fromJson(const QByteArray& json)
{
    const QJsonObject object = linkjson::parseObject(json);
    QMLinkCredential credential;
    credential.id = linkjson::requireUuid(object, QStringLiteral("id"));
    // An absent secret has to throw here, because the optional on the next line is dereferenced
    // without a test.
    json::requireString(object, QStringLiteral("secret"));
    credential.secret = *linkjson::optionalBytes(object, QStringLiteral("secret"));
    if (credential.secret.size() != 32)
        json::throwFieldError(QStringLiteral("secret"), "is not a 32-byte key");
    return credential;
}

} // namespace qm
