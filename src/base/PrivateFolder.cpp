// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>

namespace qm {

int createMissingPrivateFolders(const QString& path, QString* failedFolder)
{
    // The missing folders, outermost first. A dangling link counts as missing
    // here and then fails to be created, which is the right answer for it.
    QStringList missing;
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(current)) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString& folder : missing) {
        // A folder made at the same time by another thread or process is fine.
        if (::mkdir(QFile::encodeName(folder).constData(), privateFolderMode) != 0 && errno != EEXIST) {
            const int error = errno;
            if (failedFolder)
                *failedFolder = folder;
            return error;
        }
    }
    return 0;
}

bool createPrivateFolder(const QString& path)
{
    return createMissingPrivateFolders(path) == 0 && QFileInfo(path).isDir();
}

} // namespace qm
