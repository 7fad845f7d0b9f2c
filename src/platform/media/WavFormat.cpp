// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/WavFormat.h"

#include <QtEndian>

namespace qm {

std::optional<WavFormat> WavFormat::read(const QByteArray& bytes, qsizetype at, qsizetype length)
{
    if (length < 16 || at + 16 > bytes.size())
        return std::nullopt;
    const char* field = bytes.constData() + at;
    WavFormat format;
    format.tag = qFromLittleEndian<std::uint16_t>(field);
    format.channels = qFromLittleEndian<std::uint16_t>(field + 2);
    format.sampleRate = qFromLittleEndian<std::uint32_t>(field + 4);
    format.bitsPerSample = qFromLittleEndian<std::uint16_t>(field + 14);
    return format;
}

} // namespace qm
