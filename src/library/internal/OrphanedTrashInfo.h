// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace qm::library {

// The Trash entries the library's own moves left half made. A move writes an
// entry's "<Trash>/info/<name>.trashinfo" before it moves the file to
// "<Trash>/files/<name>", and a file put back loses its info after it moved:
// a kill in between leaves an info naming a place in `folders` (or one of
// them: a set of files moved as one) with nothing at "files/<name>", or, when
// the kill came before the info was written, an info that names no place.
// Those infos are removed, the latter only when last modified before
// `modifiedBefore` (the store's start: no write of this run); every other
// entry of the Trash, above all another program's, stays. Called as the
// store starts, before its first move. Returns how many were removed.
int removeOrphanedTrashInfo(
    const QString& trash, const QStringList& folders, std::chrono::system_clock::time_point modifiedBefore);

} // namespace qm::library
