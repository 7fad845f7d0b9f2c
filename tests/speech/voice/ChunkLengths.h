// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <vector>

namespace qm::test {

// The length in code units of each chunk, in order.
inline std::vector<qsizetype> chunkLengths(const QStringList& chunks)
{
    std::vector<qsizetype> result;
    for (const QString& chunk : chunks)
        result.push_back(chunk.size());
    return result;
}

} // namespace qm::test
