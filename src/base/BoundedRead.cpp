// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/BoundedRead.h"

#include <algorithm>

namespace qm {

namespace {

constexpr qint64 blockBytes = 65'536;

} // namespace

std::optional<QByteArray> readAtMost(QIODevice& device, qint64 maximumBytes)
{
    // The size a regular file reports is only a hint (the file may grow while
    // it is read, and devices report none), so the limit is checked on what
    // actually arrives.
    QByteArray bytes;
    const qint64 hinted = device.isSequential() ? 0 : device.size() - device.pos();
    if (hinted > maximumBytes)
        return std::nullopt;
    bytes.reserve(qsizetype(std::max<qint64>(hinted, 0)));
    QByteArray block(qsizetype(blockBytes), Qt::Uninitialized);
    for (;;) {
        const qint64 count = device.read(block.data(), blockBytes);
        if (count <= 0)
            break;
        if (bytes.size() + count > maximumBytes)
            return std::nullopt;
        bytes.append(block.constData(), qsizetype(count));
    }
    return bytes;
}

} // namespace qm
