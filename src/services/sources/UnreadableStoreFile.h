// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace qm {

// Moves a list file that could not be read out of the way, as
// "<name>.corrupt-<UTC time>" beside it, so that the next save of the (then
// empty) list does not overwrite the entries a user could still recover.
// Returns the new path, or empty when nothing was moved (no file, or the
// rename failed; the caller then logs and goes on).
QString moveUnreadableFileAside(const QString& path, const QDateTime& now);

} // namespace qm
