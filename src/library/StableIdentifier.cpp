// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/StableIdentifier.h"

#include <openssl/sha.h>

#include <utility>
#include <vector>

namespace qm {

namespace {

// The parts joined as the identifier digests them.
template <typename Parts>
QByteArray joinedParts(const Parts& parts)
{
    qsizetype size = 0;
    for (const QByteArrayView part : parts)
        size += part.size() + 24;
    QByteArray joined;
    joined.reserve(size);
    bool first = true;
    for (const QByteArrayView part : parts) {
        if (!std::exchange(first, false))
            joined += '|';
        joined += QByteArray::number(part.size());
        joined += ':';
        joined += part;
    }
    return joined;
}

QString identifierOf(const QString& prefix, const QByteArray& joined)
{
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

} // namespace

QString makeStableIdentifier(const QString& prefix, const QStringList& parts)
{
    std::vector<QByteArray> utf8;
    utf8.reserve(std::size_t(parts.size()));
    for (const QString& part : parts)
        utf8.push_back(part.toUtf8());
    return identifierOf(prefix, joinedParts(utf8));
}

QString makeStableIdentifierOfUtf8(const QString& prefix, std::initializer_list<QByteArrayView> utf8Parts)
{
    return identifierOf(prefix, joinedParts(utf8Parts));
}

} // namespace qm
