// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/KernelTextFile.h"

#include "base/BoundedRead.h"

#include <QFile>

namespace qm {

// Opens the file without Qt's read buffer and lets readPrefix() collect its content up to the cap.
std::optional<QByteArray> readKernelTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    return readPrefix(file, maximumKernelTextFileBytes);
}

} // namespace qm
