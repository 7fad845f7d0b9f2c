// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzInputFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace qm::fuzz {

// Puts the fuzzer's bytes on disk under the caller's name, aborting if the folder, the open or the
// write fails.
QString writeInputFile(const uint8_t* data, size_t size, const QString& name)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    QDir place(folder.path());
    // Without Hidden and System, entryList would pass over dotfiles and broken symbolic links.
    for (const QString& entry : place.entryList(QDir::Files | QDir::Hidden | QDir::System))
        place.remove(entry);
    const QString path = place.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    // Bytes may still be buffered here; the destructor of `file` flushes and closes it before the
    // caller reads the path.
    return path;
}

} // namespace qm::fuzz
