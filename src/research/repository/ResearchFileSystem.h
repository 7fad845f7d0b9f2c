// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The few file-system steps the research repository takes, each failing with
// ResearchStorageError that names the item relative to `root` (where it lies
// inside it). Blocking; any thread.
namespace qm::researchfiles {

// The name of `path` as the user's message shows it: relative to `root`.
QString shownName(const QString& root, const QString& path);
// Whether an item exists at `path` (a dangling link counts).
bool exists(const QString& path);
// Whether the item at `path` is a symbolic link; a missing item fails.
bool isSymbolicLink(const QString& root, const QString& path);
// The folder's entry names, sorted; hidden names only with `includeHidden`.
QStringList list(const QString& root, const QString& folder, bool includeHidden);
// Creates the folder and its missing parents 0700, then sets 0700 again.
void makePrivateFolder(const QString& root, const QString& path);
// Renames `from` to `to`, never replacing an item at `to`.
void moveWithoutReplacing(const QString& root, const QString& from, const QString& to);
// Removes a file, a link or a whole folder (links inside are removed, never
// followed); a missing item is not an error.
void removeItem(const QString& root, const QString& path);
// Sets a file's mode.
void setMode(const QString& root, const QString& path, unsigned mode);

} // namespace qm::researchfiles
