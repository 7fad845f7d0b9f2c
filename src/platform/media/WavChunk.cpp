// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/WavChunk.h"

#include <QtEndian>

#include <algorithm>

namespace qm {

bool WavChunk::walk(const QByteArray& bytes, const std::function<bool(const WavChunk&)>& visit)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return false;
    // Chunks follow the 12-byte header, each behind an 8-byte header of its own.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        WavChunk chunk;
        chunk.id = bytes.mid(at, 4);
        chunk.size = qFromLittleEndian<std::uint32_t>(bytes.constData() + at + 4);
        chunk.body = at + 8;
        chunk.available = std::min<qsizetype>(qsizetype(chunk.size), bytes.size() - chunk.body);
        if (!visit(chunk))
            return true;
        at = chunk.body + qsizetype(chunk.size) + (chunk.size & 1);
    }
    return true;
}

} // namespace qm
