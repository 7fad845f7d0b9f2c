// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/BoundedRead.h"
#include "base/NativePath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

constexpr qint64 stepBytes = 4096;

std::unique_ptr<QFile> refuse(QString* failure, const QString& reason)
{
    if (failure)
        *failure = reason;
    return nullptr;
}

// The open descriptor of the regular file at `name` (see openRegularFileAt),
// with its size when `size` is given, or -1 with `failure` saying why.
int openRegularDescriptorAt(int folder, const QString& name, FinalLink link, QString* failure, qint64* size = nullptr)
{
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (link == FinalLink::refuse ? O_NOFOLLOW : 0);
    int fd = -1;
    do {
        fd = ::openat(folder, nativePath(name).constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        refuse(failure, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        refuse(failure, QStringLiteral("not a regular file"));
        return -1;
    }
    if (size)
        *size = qint64(status.st_size);
    return fd;
}

} // namespace

QByteArray readPrefix(QIODevice& device, qint64 maximumBytes)
{
    QByteArray bytes;
    // The size a regular file reports is only a hint (the file may grow while
    // it is read, and devices report none), so it only sizes the first buffer.
    // A byte past the hint lets the read that finds the end fit in the
    // buffer: growing it for that read copied every file once more.
    const qint64 hinted = device.isSequential() ? 0 : device.size() - device.pos();
    bytes.reserve(qsizetype(std::clamp<qint64>(hinted + 1, 0, maximumBytes)));
    while (bytes.size() < maximumBytes) {
        const qint64 room = bytes.capacity() - bytes.size();
        const qint64 wanted = std::min<qint64>(room > 0 ? room : stepBytes, maximumBytes - bytes.size());
        const qsizetype start = bytes.size();
        bytes.resize(start + qsizetype(wanted));
        const qint64 count = device.read(bytes.data() + start, wanted);
        bytes.resize(start + qsizetype(std::max<qint64>(count, 0)));
        if (count <= 0)
            break;
    }
    return bytes;
}

std::optional<QByteArray> readAtMost(QIODevice& device, qint64 maximumBytes)
{
    if (!device.isSequential() && device.size() - device.pos() > maximumBytes)
        return std::nullopt;
    QByteArray bytes = readPrefix(device, maximumBytes + 1);
    if (bytes.size() > maximumBytes)
        return std::nullopt;
    return bytes;
}

std::unique_ptr<QFile> openRegularFile(const QString& path, FinalLink link, QString* failure)
{
    return openRegularFileAt(AT_FDCWD, path, link, failure);
}

std::unique_ptr<QFile> openRegularFileAt(int folder, const QString& name, FinalLink link, QString* failure)
{
    const int fd = openRegularDescriptorAt(folder, name, link, failure);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(failure, file->errorString());
    }
    return file;
}

std::optional<QByteArray> readRegularFileHead(const QString& path, qint64 maximumBytes, FinalLink link)
{
    qint64 size = 0;
    const int fd = openRegularDescriptorAt(AT_FDCWD, path, link, nullptr, &size);
    if (fd < 0)
        return std::nullopt;
    // The size only sizes the buffer: a byte past it lets the read that finds the end fit.
    QByteArray bytes(qsizetype(std::clamp<qint64>(size + 1, 1, std::max<qint64>(maximumBytes, 1))), Qt::Uninitialized);
    qsizetype filled = 0;
    ssize_t count = 0;
    while (filled < maximumBytes) {
        if (filled == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(maximumBytes, filled + stepBytes)));
        count = ::read(fd, bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        filled += count;
    }
    ::close(fd);
    if (count < 0 && filled == 0)
        return std::nullopt;
    bytes.resize(filled);
    return bytes;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maximumBytes, FinalLink link, QString* failure)
{
    return readRegularFileAt(AT_FDCWD, path, maximumBytes, link, failure);
}

std::optional<QByteArray> readRegularFileAt(
    int folder, const QString& name, qint64 maximumBytes, FinalLink link, QString* failure)
{
    const std::unique_ptr<QFile> file = openRegularFileAt(folder, name, link, failure);
    if (!file)
        return std::nullopt;
    std::optional<QByteArray> bytes = readAtMost(*file, maximumBytes);
    if (!bytes && failure)
        *failure = QStringLiteral("larger than %1 bytes").arg(maximumBytes);
    return bytes;
}

} // namespace qm
