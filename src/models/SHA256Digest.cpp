// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/SHA256Digest.h"

#include <openssl/evp.h>

namespace qm {

QString SHA256Digest::hexString(const QByteArray& digest)
{
    return QString::fromLatin1(digest.toHex());
}

QByteArray SHA256Digest::of(const QByteArray& data)
{
    QByteArray out(32, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_Digest(data.constData(), static_cast<size_t>(data.size()), reinterpret_cast<unsigned char*>(out.data()),
               &length, EVP_sha256(), nullptr);
    out.resize(static_cast<qsizetype>(length));
    return out;
}

QString sha256Hex(const QString& text)
{
    return SHA256Digest::hexString(SHA256Digest::of(text.toUtf8()));
}

} // namespace qm
