// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperInstallLock.h"

#include "library/FileError.h"

#include <QDir>

namespace qm::YtDlpProvisioner {

// Opens the lock file in the helper folder at construction without taking the lock; tryLock takes
// it later, and a failure in either step throws a FileError naming the lock's path.
HelperInstallLock::HelperInstallLock(const QString& helperFolder)
    : m_lock(QDir(helperFolder).filePath(QString::fromLatin1(fileName)))
{
    if (!m_lock.open())
        throw FileError::fromErrno(m_lock.error(), FileError::Access::write, m_lock.path());
}

bool HelperInstallLock::tryLock()
{
    switch (m_lock.tryLock()) {
    case FileLock::Result::taken: return true;
    case FileLock::Result::heldElsewhere: return false;
    // Leaves the switch for the throw below, so false only ever means held elsewhere.
    case FileLock::Result::failed: break;
    }
    throw FileError::fromErrno(m_lock.error(), FileError::Access::write, m_lock.path());
}

} // namespace qm::YtDlpProvisioner
