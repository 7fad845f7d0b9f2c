// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace qm::library {

// Unsigned LEB128, the index's form of its numbers: small numbers, which
// almost all of these are, take a byte.
inline void appendLeb128(QByteArray& bytes, quint64 value)
{
    do {
        const auto low = static_cast<char>(value & 0x7f);
        value >>= 7;
        bytes.append(value ? char(low | 0x80) : low);
    } while (value);
}

// How many bytes `value` takes in LEB128.
inline qsizetype leb128Size(quint64 value)
{
    qsizetype size = 1;
    while (value >>= 7)
        ++size;
    return size;
}

// Writes `value` in LEB128 at `at`, which has room for it; returns the end.
inline char* putLeb128(char* at, quint64 value)
{
    do {
        const auto low = static_cast<char>(value & 0x7f);
        value >>= 7;
        *at++ = value ? char(low | 0x80) : low;
    } while (value);
    return at;
}

// Reads one number at `position` and moves past it; false when the bytes
// end first or the number does not fit 64 bits.
inline bool readLeb128(QByteArrayView bytes, qsizetype& position, quint64& value)
{
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (position >= bytes.size())
            return false;
        const auto byte = static_cast<unsigned char>(bytes[position++]);
        value |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

} // namespace qm::library
