// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/OwnedTemporaryFolder.h"

#include "core/AppFolders.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qm {

namespace {

[[noreturn]] void throwFileError(int error, const QString& path)
{
    throw std::system_error(error, std::generic_category(), QFile::encodeName(path).toStdString());
}

QString parentOrDefault(const QString& parent)
{
    return parent.isEmpty() ? appTemporaryFolder() : parent;
}

void removeTree(const QString& path)
{
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), error);
}

// The lock on the owner file of `folder`; the file is never followed
// through a link in its place.
std::unique_ptr<FileLock> ownerLock(const QString& folder, FileLock::Opening opening)
{
    return std::make_unique<FileLock>(QDir(folder).filePath(QString::fromLatin1(OwnedTemporaryFolder::ownerFileName)),
                                      opening);
}

// Whether `path` was last modified at least a minute ago: a half-made folder
// is locked within microseconds of being made, and one younger than that may
// still be in its maker's hands.
bool isOlderThanAMinute(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return ::time(nullptr) - status.st_mtim.tv_sec >= 60;
}

} // namespace

OwnedTemporaryFolder::OwnedTemporaryFolder(const QString& prefix, const QString& parent)
{
    const QString folder = parentOrDefault(parent);
    if (folder.isEmpty())
        throwFileError(EACCES, StandardFolders::cache());
    const QString name = prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString hidden = QDir(folder).filePath(u'.' + name);
    if (::mkdir(QFile::encodeName(hidden).constData(), 0700) != 0)
        throwFileError(errno, hidden);
    m_owner = ownerLock(hidden, FileLock::Opening::createNew);
    if (m_owner->tryLock() != FileLock::Result::taken) {
        const int lockError = m_owner->error() != 0 ? m_owner->error() : EWOULDBLOCK;
        m_owner.reset();
        removeTree(hidden);
        throwFileError(lockError, hidden);
    }
    // Who made it, for a person looking at the folder; the lock is what counts.
    const QByteArray owner = QByteArray::number(qint64(::getpid())) + '\n';
    [[maybe_unused]] const ssize_t written = ::write(m_owner->descriptor(), owner.constData(), size_t(owner.size()));
    m_path = QDir(folder).filePath(name);
    if (::rename(QFile::encodeName(hidden).constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int renameError = errno;
        m_owner.reset();
        removeTree(hidden);
        throwFileError(renameError, m_path);
    }
}

OwnedTemporaryFolder::~OwnedTemporaryFolder()
{
    // The folder goes first, then the lock (with its member).
    removeTree(m_path);
}

OwnedTemporaryFolder::Ownership OwnedTemporaryFolder::ownershipOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return Ownership::unowned;
    // A lock of its own opening: it conflicts with the owner's even in the
    // owner's own process.
    const std::unique_ptr<FileLock> owner = ownerLock(path, FileLock::Opening::existing);
    if (!owner->open())
        return Ownership::unowned;
    return owner->tryLock() == FileLock::Result::taken ? Ownership::unheld : Ownership::held;
}

bool OwnedTemporaryFolder::isHalfMadeLeftover(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    return ownershipOf(path) != Ownership::held && isOlderThanAMinute(path);
}

int OwnedTemporaryFolder::removeUnheld(const QString& prefix, const QString& parent)
{
    const QString folder = parentOrDefault(parent);
    if (folder.isEmpty())
        return 0;
    const QDir directory(folder);
    int removed = 0;
    for (const QString& name : directory.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString path = directory.filePath(name);
        const bool halfMade = name.startsWith(u'.' + prefix) && isHalfMadeLeftover(path);
        if (halfMade || (name.startsWith(prefix) && ownershipOf(path) == Ownership::unheld)) {
            removeTree(path);
            ++removed;
        }
    }
    return removed;
}

} // namespace qm
