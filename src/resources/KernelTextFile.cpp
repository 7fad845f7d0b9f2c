// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/KernelTextFile.h"

#include <QFile>

#include <algorithm>

namespace qm {

std::optional<QByteArray> readKernelTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    QByteArray text;
    char chunk[4096];
    while (text.size() < maximumKernelTextFileBytes) {
        const qint64 wanted = std::min<qint64>(qint64(sizeof chunk), maximumKernelTextFileBytes - text.size());
        const qint64 count = file.read(chunk, wanted);
        if (count <= 0)
            break;
        text.append(chunk, qsizetype(count));
    }
    return text;
}

} // namespace qm
