// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/internal/ModelFileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace qm::modelfs {

// Wraps POSIX and Qt file calls for code that must tell a link from what it points to. The type
// check, the existence check, the walk and the removal all take their reading from linkStatus, so
// they see the link itself.
std::optional<struct stat> linkStatus(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool isRegularFileNotLink(const QString& path)
{
    const auto st = linkStatus(path);
    return st && S_ISREG(st->st_mode);
}

// A dangling link counts as existing; a path whose status can't be read counts as absent.
bool exists(const QString& path)
{
    return linkStatus(path).has_value();
}

std::optional<QString> resolved(const QString& path)
{
    char buffer[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), buffer) == nullptr)
        return std::nullopt;
    return QFile::decodeName(buffer);
}

bool isWithin(const QString& path, const QString& root)
{
    // The closing slash keeps "/models-old" from counting as inside "/models".
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    // The middle test accepts "/models" for the root "/models/".
    return path == root || (path + u'/') == prefix || path.startsWith(prefix);
}

void walk(const QString& directory,
          const std::function<WalkStep(const QString&, const std::optional<struct stat>&)>& visit)
{
    QDirIterator it(directory, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (visit(path, linkStatus(path)) == WalkStep::Stop)
            return;
    }
}

void removeTree(const QString& path)
{
    // A link to a directory isn't S_ISDIR here, so only the link is unlinked and its target keeps
    // its contents.
    const auto st = linkStatus(path);
    if (!st)
        return;
    if (S_ISDIR(st->st_mode)) {
        QDir(path).removeRecursively();
        return;
    }
    ::unlink(QFile::encodeName(path).constData());
}

void throwPosix(int error, const QString& what, const QString& path)
{
    throw std::system_error(error, std::generic_category(), (what + u": "_qs + path).toStdString());
}

} // namespace qm::modelfs
