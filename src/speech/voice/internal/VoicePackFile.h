// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// The most of one of the voice's JSON files that is read: its settings,
// character table and voice styles are far smaller.
inline constexpr qint64 maximumVoicePackFileBytes = 64 * 1024 * 1024;

// The whole contents of one of the voice's files. Throws std::runtime_error
// naming the path and the file system's reason when it cannot be read, or
// when it is larger than `maximumVoicePackFileBytes`.
QByteArray readVoicePackFile(const QString& path);

} // namespace qm
