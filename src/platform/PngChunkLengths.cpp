// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PngChunkLengths.h"

#include <QIODevice>
#include <QtEndian>

namespace qm {

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";
constexpr qint64 signatureBytes = 8;
// Length and type before a chunk's data, its checksum after.
constexpr qint64 chunkHeadBytes = 8;
constexpr qint64 chunkTailBytes = 4;

} // namespace

bool pngChunksFitWithin(QIODevice& device)
{
    struct Rewind {
        QIODevice& device;
        ~Rewind() { device.seek(0); }
    } rewind{device};
    const qint64 size = device.size();
    if (!device.seek(0) || device.read(signatureBytes) != QByteArray(signature, signatureBytes))
        return true;
    qint64 at = signatureBytes;
    while (size - at >= chunkHeadBytes) {
        if (!device.seek(at))
            return false;
        const QByteArray head = device.read(chunkHeadBytes);
        if (head.size() != chunkHeadBytes)
            return false;
        const qint64 length = qFromBigEndian<quint32>(head.constData());
        if (length > size - at - chunkHeadBytes - chunkTailBytes)
            return false;
        if (head.mid(4) == "IEND")
            return true;
        at += chunkHeadBytes + length + chunkTailBytes;
    }
    // Bytes after the last whole chunk are the decoder's to judge.
    return true;
}

} // namespace qm
