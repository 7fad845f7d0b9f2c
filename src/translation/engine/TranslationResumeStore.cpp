// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/TranslationResumeStore.h"

#include <QCryptographicHash>

namespace qm {
namespace {

QString sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString TranslationResumeStore::chunkId(int index, int total, const QString& source, const QString& separator)
{
    // The leading 1 is the same in every id; the digests keep the key short.
    const QString key = u"1|%1|%2|%3|%4"_qs.arg(index).arg(total).arg(sha256Hex(source), sha256Hex(separator));
    return sha256Hex(key);
}

TranslationResumeStore::Chunk TranslationResumeStore::makeChunk(int index, int total, const QString& source,
                                                                const QString& separator)
{
    return {chunkId(index, total, source, separator), index, total, source, separator};
}

} // namespace qm
