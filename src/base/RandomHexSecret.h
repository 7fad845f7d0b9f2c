// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRandomGenerator>

#include <array>
#include <cstddef>

namespace qm {

// A secret of `Words` 32-bit words from the system's random source, as hex
// (8 characters a word).
template <std::size_t Words>
QByteArray randomHexSecret()
{
    std::array<quint32, Words> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof words)).toHex();
}

} // namespace qm
