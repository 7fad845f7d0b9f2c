// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileLock.h"

#include <QString>

namespace qm::YtDlpProvisioner {

// The helper folder's install lock: an advisory lock (flock) on the file
// "yt-dlp-install.lock" in the helper folder, so that one installation runs
// at a time among every thread and process that installs into that folder.
// Two at once would each remove the other's environment as one of an earlier
// installation. A killed installation never blocks the next, and the helper's
// child processes never hold the lock (see FileLock). Destroying the object
// releases the lock.
class HelperInstallLock final {
public:
    static constexpr const char* fileName = "yt-dlp-install.lock";

    // Opens (creating it 0600 when missing) the lock file in `helperFolder`,
    // which exists. Throws FileError when it cannot, naming the file.
    explicit HelperInstallLock(const QString& helperFolder);
    HelperInstallLock(const HelperInstallLock&) = delete;
    HelperInstallLock& operator=(const HelperInstallLock&) = delete;

    // Takes the lock without waiting: true when it is held afterwards, false
    // while another holds it. Throws FileError when it cannot be taken for
    // another reason.
    bool tryLock();

private:
    FileLock m_lock;
};

} // namespace qm::YtDlpProvisioner
