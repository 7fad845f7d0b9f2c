#include "base/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

[[noreturn]] void fail(const QString& path, const char* what, int error)
{
    throw AtomicWriteError(QStringLiteral("could not write %1: %2 (%3)")
                               .arg(path, QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(error)))
                               .toStdString());
}

void writeAll(int fd, const QByteArray& contents, const QString& path)
{
    const char* data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(path, "write", errno);
        }
        data += written;
        left -= written;
    }
}

// Makes the rename itself durable; a folder that cannot be opened is not an error.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void writeFileAtomically(const QString& path, const QByteArray& contents, mode_t mode)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat existing {};
    if (::lstat(target.constData(), &existing) == 0 && S_ISLNK(existing.st_mode))
        fail(path, "the destination is a symbolic link", ELOOP);

    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray temporary = QFile::encodeName(
        QStringLiteral("%1/.%2.%3.tmp")
            .arg(folder, QFileInfo(path).fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        fail(path, "create", errno);
    try {
        ::fchmod(fd, mode); // the umask must not widen or narrow the requested mode
        writeAll(fd, contents, path);
        if (::fsync(fd) != 0)
            fail(path, "flush", errno);
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.constData());
        throw;
    }
    ::close(fd);
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        fail(path, "rename", error);
    }
    syncFolder(QFile::encodeName(folder));
}

} // namespace qm
