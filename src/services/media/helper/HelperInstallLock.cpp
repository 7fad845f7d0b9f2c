// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperInstallLock.h"

#include "library/FileError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm::YtDlpProvisioner {

HelperInstallLock::HelperInstallLock(const QString& helperFolder)
    : m_path(QDir(helperFolder).filePath(QString::fromLatin1(fileName)))
{
    // A link in the lock's place is refused rather than followed.
    m_descriptor = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_descriptor < 0)
        throw FileError::fromErrno(errno, FileError::Access::write, m_path);
}

HelperInstallLock::~HelperInstallLock()
{
    // Closing the only descriptor of this opening releases its lock.
    ::close(m_descriptor);
}

bool HelperInstallLock::tryLock()
{
    if (m_held)
        return true;
    if (::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0) {
        m_held = true;
        return true;
    }
    if (errno == EWOULDBLOCK || errno == EINTR)
        return false;
    throw FileError::fromErrno(errno, FileError::Access::write, m_path);
}

} // namespace qm::YtDlpProvisioner
