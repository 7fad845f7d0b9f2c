// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// The whole contents of one of the voice's files. Throws std::runtime_error
// naming the path and the file system's reason when it cannot be read.
QByteArray readVoicePackFile(const QString& path);

} // namespace qm
