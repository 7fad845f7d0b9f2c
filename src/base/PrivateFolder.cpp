// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PrivateFolder.h"

#include "base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>

namespace qm {

bool createPrivateFolder(const QString& path)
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
        if (::mkdir(QFile::encodeName(folder).constData(), privateFolderMode) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(path).isDir();
}

} // namespace qm
