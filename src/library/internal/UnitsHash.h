// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <cstddef>

namespace qm::library {

// FNV-1a over a token's UTF-16 units: tokens are a few units long, and the
// tables of a text's tokens probe by it far more often than they compare.
inline quint32 hashOfUnits(QStringView token)
{
    quint32 hash = 2166136261u;
    for (const QChar unit : token)
        hash = (hash ^ unit.unicode()) * 16777619u;
    return hash;
}

// A table's first slot for a hash, of a table of `mask` + 1 slots (a power of
// two): the hash's bits spread by a multiply, so that close hashes part.
inline std::size_t firstSlotOf(quint32 hash, std::size_t mask)
{
    return (std::size_t(hash) * 0x9E3779B1u >> 8) & mask;
}

} // namespace qm::library
