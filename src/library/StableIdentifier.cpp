// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/StableIdentifier.h"

#include <openssl/sha.h>

namespace qm {

QString makeStableIdentifier(const QString& prefix, const QStringList& parts)
{
    QByteArray joined;
    qsizetype size = 0;
    for (const QString& part : parts)
        size += part.size() * 3 + 24;
    joined.reserve(size);
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const QByteArray utf8 = parts[index].toUtf8();
        if (index > 0)
            joined += '|';
        joined += QByteArray::number(utf8.size());
        joined += ':';
        joined += utf8;
    }
    // OpenSSL's digest uses the processor's SHA instructions where it has
    // them: every passage of every library item is named by one, and
    // QCryptographicHash's own took a twentieth of a start without the index.
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(joined.constData()), std::size_t(joined.size()), digest);
    constexpr char digits[] = "0123456789abcdef";
    QString identifier(prefix.size() + 1 + 2 * SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    QChar* out = identifier.data();
    for (const QChar unit : prefix)
        *out++ = unit;
    *out++ = u'_';
    for (const unsigned char byte : digest) {
        *out++ = QLatin1Char(digits[byte >> 4]);
        *out++ = QLatin1Char(digits[byte & 0xF]);
    }
    return identifier;
}

} // namespace qm
