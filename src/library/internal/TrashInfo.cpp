// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/TrashInfo.h"

#include "base/PrivateFolder.h"
#include "library/FileError.h"

#include <QDateTime>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace qm::library {

namespace {

// The deletion date of an info file, local time to the second. Made once a
// second: each conversion to local time looks at the zone file again.
QByteArray deletionDate()
{
    thread_local std::time_t madeFor = -1;
    thread_local QByteArray text;
    const std::time_t now = std::time(nullptr);
    if (now != madeFor) {
        text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8();
        madeFor = now;
    }
    return text;
}

} // namespace

QByteArray trashInfo(const QString& original)
{
    return QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(original, "/")
        + QByteArrayLiteral("\nDeletionDate=") + deletionDate() + '\n';
}

QString trashName(const QFileInfo& item, int attempt)
{
    if (attempt == 1)
        return item.fileName();
    const QString suffix = item.suffix();
    return item.completeBaseName() + QLatin1Char(' ') + QString::number(attempt)
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

// Exclusively: the freedesktop rule that keeps two trashing programs apart.
std::optional<bool> claimInfo(const QString& infoPath, const QString& infos, const QByteArray& info,
    const std::function<int(int)>& sync)
{
    int fd = ::open(QFile::encodeName(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ENOENT) {
        // The first use: the Trash's folders are made private, as the base folders' rule asks.
        if (!createPrivateFolder(infos))
            return std::nullopt;
        fd = ::open(QFile::encodeName(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0 && errno == EEXIST)
        return false;
    if (fd < 0)
        throw FileError::fromErrno(errno, FileError::Access::write, infoPath);
    const bool written = ::write(fd, info.constData(), static_cast<size_t>(info.size())) == info.size();
    const int syncError = written && sync ? sync(fd) : 0;
    ::close(fd);
    if (!written || syncError != 0) {
        ::unlink(QFile::encodeName(infoPath).constData());
        if (syncError != 0)
            throw FileError::fromErrno(syncError, FileError::Access::write, infoPath);
        throw FileError(FileError::Kind::fileWriteOutOfSpace, infoPath);
    }
    return true;
}

} // namespace qm::library
