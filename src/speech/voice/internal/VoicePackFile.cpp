// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/internal/VoicePackFile.h"

#include <QFile>

#include <stdexcept>

namespace qm {

QByteArray readVoicePackFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

} // namespace qm
