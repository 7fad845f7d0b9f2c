// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/BoundedRead.h"

#include <algorithm>

namespace qm {

namespace {

constexpr qint64 stepBytes = 4096;

} // namespace

QByteArray readPrefix(QIODevice& device, qint64 maximumBytes)
{
    QByteArray bytes;
    // The size a regular file reports is only a hint (the file may grow while
    // it is read, and devices report none), so it only sizes the first buffer.
    const qint64 hinted = device.isSequential() ? 0 : device.size() - device.pos();
    bytes.reserve(qsizetype(std::clamp<qint64>(hinted, 0, maximumBytes)));
    while (bytes.size() < maximumBytes) {
        const qint64 wanted = std::min<qint64>(std::max<qint64>(stepBytes, bytes.capacity() - bytes.size()),
                                               maximumBytes - bytes.size());
        const qsizetype start = bytes.size();
        bytes.resize(start + qsizetype(wanted));
        const qint64 count = device.read(bytes.data() + start, wanted);
        bytes.resize(start + qsizetype(std::max<qint64>(count, 0)));
        if (count <= 0)
            break;
    }
    return bytes;
}

std::optional<QByteArray> readAtMost(QIODevice& device, qint64 maximumBytes)
{
    if (!device.isSequential() && device.size() - device.pos() > maximumBytes)
        return std::nullopt;
    QByteArray bytes = readPrefix(device, maximumBytes + 1);
    if (bytes.size() > maximumBytes)
        return std::nullopt;
    return bytes;
}

} // namespace qm
