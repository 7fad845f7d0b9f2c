// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QUrl>

#include <functional>

class QObject;

namespace qm {

// The media files inside a folder, found recursively: files whose extension
// (in any case) is a media extension. Hidden entries are skipped and hidden
// folders are not entered; symbolic links are neither listed nor followed, so
// a link loop cannot trap the walk. Unreadable folders contribute nothing.
// The result is sorted by full path in code-point order. Blocking: it walks
// the disk, so it must run on a worker thread.
QList<QUrl> expandMediaFolder(const QUrl& folder);

// The list the job sheet stages from dropped or chosen items, in their order:
// a folder is replaced by its media files (expandMediaFolder); anything else,
// a file of any type or a path that does not exist, stays as given, since
// single files are checked later by the transcription. Blocking, worker only.
QList<QUrl> expandStagedMediaUrls(const QList<QUrl>& urls);

// Runs expandStagedMediaUrls on a pool thread and hands the list to
// `completion` on the main thread, so the window never waits on the disk.
// `receiver` is a main-thread object; the completion is dropped when it is
// destroyed first.
void expandStagedMediaUrlsAsync(const QList<QUrl>& urls, QObject* receiver,
                                std::function<void(QList<QUrl>)> completion);

} // namespace qm
