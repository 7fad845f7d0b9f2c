// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <stop_token>

class QObject;

namespace qm {

class WorkPool;

// The media files inside a folder, found recursively: files whose extension
// (in any case) is a media extension. Hidden entries are skipped and hidden
// folders are not entered; symbolic links are neither listed nor followed, so
// a link loop cannot trap the walk. Unreadable folders contribute nothing.
// The result is sorted by full path in code-point order. Blocking: it walks
// the disk, so it must run on a worker thread. A stop request ends the walk
// at the next entry with what it found so far.
QList<QUrl> expandMediaFolder(const QUrl& folder, std::stop_token stop = {});

// The list the job sheet stages from dropped or chosen items, in their order:
// a folder is replaced by its media files (expandMediaFolder); anything else,
// a file of any type or a path that does not exist, stays as given, since
// single files are checked later by the transcription. Blocking, worker only;
// a stop request ends each folder's walk as in expandMediaFolder.
QList<QUrl> expandStagedMediaUrls(const QList<QUrl>& urls, std::stop_token stop = {});

// Runs expandStagedMediaUrls on `pool` and hands the list to `completion` on
// the main thread, so the window never waits on the disk. `receiver` is a
// main-thread object; the completion is dropped when it is destroyed first or
// the pool drains (the walk then stops at its next entry).
void expandStagedMediaUrlsAsync(WorkPool& pool, const QList<QUrl>& urls, QObject* receiver,
                                std::function<void(QList<QUrl>)> completion);

} // namespace qm
