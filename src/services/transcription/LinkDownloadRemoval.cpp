// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/LinkDownloadRemoval.h"

#include "core/AppFolders.h"
#include "services/media/DownloadedMediaRemoval.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

namespace {

// The helper's run folder: directly in the temporary folder, and the file's
// name is the folder's name followed by an extension.
bool liesInItsOwnRunFolder(const QFileInfo& file)
{
    const QDir folder = file.absoluteDir();
    const QString temporary = appTemporaryFolder();
    if (temporary.isEmpty() || QFileInfo(folder.absolutePath()).absolutePath() != QDir(temporary).absolutePath())
        return false;
    return file.fileName().startsWith(folder.dirName() + u'.');
}

} // namespace

void removeLinkDownload(const QString& audioFile)
{
    if (audioFile.isEmpty())
        return;
    const QFileInfo file(audioFile);
    if (liesInItsOwnRunFolder(file)) {
        QDir(file.absolutePath()).removeRecursively();
        return;
    }
    removeDownloadedMedia(audioFile);
}

} // namespace qm
