// SPDX-License-Identifier: GPL-3.0-or-later
#include "layering/CppSources.h"

#include "support/TestPaths.h"

#include <QDirIterator>
#include <QFile>

namespace qm::test {

QStringList eachCppSource(const QString& folder,
                          const std::function<void(const QString& path, const QString& text)>& take)
{
    return eachSource(folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, take);
}

const QStringList& sizedFolders()
{
    static const QStringList folders{QStringLiteral("src"), QStringLiteral("tests"), QStringLiteral("bench"),
                                     QStringLiteral("fuzz")};
    return folders;
}

// Files come in the order the directory iterator yields them, unsorted. A folder that does not
// exist gives no calls and an empty list, just like one without matching files.
QStringList eachSource(const QString& folder, const QStringList& patterns,
                       const std::function<void(const QString& path, const QString& text)>& take)
{
    const QString root = sourceDirectory();
    QStringList unreadable;
    QDirIterator it(root + u'/' + folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // One unreadable file does not stop the walk; a caller that needs full coverage must
            // check that the returned list is empty.
            unreadable << path;
            continue;
        }
        // Drops the root and its slash: under root /a/b, /a/b/src/x.h is passed as src/x.h.
        take(path.mid(root.size() + 1), QString::fromUtf8(file.readAll()));
    }
    return unreadable;
}

} // namespace qm::test
