// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechSidecarOutputLog.h"

#include "base/PrivateFolder.h"
#include "speech/server/QwenSpeechSidecarError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qm {

namespace {

// Opens the file that receives the speech server's output and closes its descriptor once. The
// folder is created and checked piece by piece before the file is opened, and the file is emptied
// only after its own checks have passed. System errors are built from errno, so throwSystemError
// must directly follow the call that failed.
[[noreturn]] void throwSystemError(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Every folder from below the canonical state root down to `folder` is a real
// folder, not a link.
bool isPlainFolderBelow(const QString& folder, const QString& stateRoot)
{
    // Empty when the state root does not exist, which is refused.
    const QString root = QFileInfo(stateRoot).canonicalFilePath();
    if (root.isEmpty())
        return false;
    // The relative part is taken from the root as written and then rebuilt on the resolved root.
    // If /a/state links to /b/state, the folder /a/state/logs gives "logs" and /b/state/logs is
    // what gets checked.
    QString relative = QDir(QFileInfo(stateRoot).absoluteFilePath()).relativeFilePath(folder);
    if (relative.startsWith(QStringLiteral("..")) || QDir::isAbsolutePath(relative))
        return false;
    QString current = root;
    for (const QString& piece : relative.split(u'/', Qt::SkipEmptyParts)) {
        // The folder may be the state root itself, whose relative path is ".".
        if (piece == QStringLiteral("."))
            continue;
        current += u'/' + piece;
        struct stat info {};
        // lstat describes a link itself and not its target, so a link to a folder fails the folder
        // test.
        if (::lstat(QFile::encodeName(current).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
    }
    return QFileInfo(current).canonicalFilePath() == current;
}

} // namespace

std::unique_ptr<QwenSpeechSidecarOutputLog> QwenSpeechSidecarOutputLog::open(const QString& logPath,
                                                                             const QString& stateRoot)
{
    const QString path = QDir::cleanPath(logPath);
    const QString folder = QFileInfo(path).absolutePath();
    if (!createPrivateFolder(folder))
        throw QwenSpeechSidecarError::unsafeLogDestination();
    if (!isPlainFolderBelow(folder, stateRoot))
        throw QwenSpeechSidecarError::unsafeLogDestination();
    const QByteArray nativeFolder = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
    if (::chmod(nativeFolder.constData(), privateFolderMode) != 0)
        throwSystemError("could not protect the log folder");

    // The file is opened without following a link, so a link put in its
    // place fails the open instead of being written through, and without
    // waiting, so a pipe put in its place cannot hold the launch.
    const QByteArray nativePath = nativeFolder + '/' + QFile::encodeName(QFileInfo(path).fileName());
    const int descriptor = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (descriptor < 0)
        throw QwenSpeechSidecarError::unsafeLogDestination();
    // From here the object owns the descriptor, so every throw below closes it.
    auto log = std::unique_ptr<QwenSpeechSidecarOutputLog>(new QwenSpeechSidecarOutputLog(descriptor));
    struct stat info {};
    // Asked of the open descriptor and not of the path, so the answer is about the very file that
    // will be written.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        throw QwenSpeechSidecarError::unsafeLogDestination();
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // The mode given to open counts only for a new file; one left from an earlier launch keeps its
    // old mode until this call.
    if (::fchmod(descriptor, 0600) != 0)
        throwSystemError("could not protect the log file");
    if (::ftruncate(descriptor, 0) != 0)
        throwSystemError("could not empty the log file");
    return log;
}

QwenSpeechSidecarOutputLog::~QwenSpeechSidecarOutputLog()
{
    close();
}

int QwenSpeechSidecarOutputLog::descriptor() const
{
    std::lock_guard lock(m_lock);
    // Only a copy of the number: another thread may close it after the lock is released.
    return m_descriptor;
}

void QwenSpeechSidecarOutputLog::close()
{
    int descriptor = -1;
    {
        std::lock_guard lock(m_lock);
        // The swap lets one caller take the descriptor; a second close, or the destructor after
        // it, finds -1 and does nothing.
        descriptor = std::exchange(m_descriptor, -1);
    }
    if (descriptor >= 0)
        ::close(descriptor);
}

} // namespace qm
