// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/internal/VoicePackFile.h"

#include "base/BoundedRead.h"

#include <QFile>

#include <optional>
#include <stdexcept>
#include <utility>

namespace qm {

// Reads one file whole under a size cap, turning a failed open or an exceeded cap into an
// exception that names the path.
QByteArray readVoicePackFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    std::optional<QByteArray> bytes = readAtMost(file, maximumVoicePackFileBytes);
    if (!bytes)
        throw std::runtime_error(
            QStringLiteral("%1: larger than %2 bytes").arg(path).arg(maximumVoicePackFileBytes).toStdString());
    // The move is needed because dereferencing the optional is not a plain local name, so
    // returning it would copy the bytes.
    return std::move(*bytes);
}

} // namespace qm
