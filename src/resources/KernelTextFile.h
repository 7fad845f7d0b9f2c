// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// Files under /proc and /sys are small; anything larger than this is not one
// of them, and what lies past it is never read.
inline constexpr qint64 maximumKernelTextFileBytes = qint64(1) << 20;

// The text of a kernel file under /proc or /sys (which report a size of 0, so
// the file is read until its end), at most maximumKernelTextFileBytes of it;
// none when it cannot be opened. The buffer grows with what the file holds,
// never to the cap up front: the probe reads these files on every sample.
std::optional<QByteArray> readKernelTextFile(const QString& path);

} // namespace qm
