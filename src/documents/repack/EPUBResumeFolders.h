// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace qm::DocumentRepacker {

// The marker of a chapter in the state folder: named by the stable hash of the
// chapter's path relative to the tree root, separator included
// ("/OEBPS/chapter1.xhtml"), or of its whole path when it lies outside.
QString chapterMarkerURL(const QString& file, const QString& treeRoot, const QString& markerFolder);

// The names of the folder's entries that do not begin with ".", in the order
// the file system lists them; none when the folder cannot be read.
QStringList visibleEntries(const QString& folder);

// Removes the entries of `folder` whose names begin with `prefix` and that
// were last modified more than `ageInDays` days before `now()`, except those
// in `keep`. Links are removed, never followed. Failures are ignored.
void pruneStaleResumeFolders(const QString& folder, const QString& prefix, int ageInDays,
                             const QSet<QString>& keep,
                             const std::function<QDateTime()>& now = &QDateTime::currentDateTimeUtc);

// Removes whatever is at `path` (a folder with everything inside, a file or
// a link itself); true when nothing is there afterwards.
bool removeItem(const QString& path);

} // namespace qm::DocumentRepacker
