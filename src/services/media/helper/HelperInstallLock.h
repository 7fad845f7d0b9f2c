// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::YtDlpProvisioner {

// The helper folder's install lock: an advisory lock (flock) on the file
// "yt-dlp-install.lock" in the helper folder, so that one installation runs
// at a time among every thread and process that installs into that folder.
// Two at once would each remove the other's environment as one of an earlier
// installation. The kernel drops the lock with the process that held it, so a
// killed installation never blocks the next; the file itself stays (removing
// it would let two processes lock two different files). The descriptor is
// closed in the helper's child processes, which therefore never hold the lock.
class HelperInstallLock final {
public:
    static constexpr const char* fileName = "yt-dlp-install.lock";

    // Opens (creating it 0600 when missing) the lock file in `helperFolder`,
    // which exists. Throws FileError when it cannot, naming the file.
    explicit HelperInstallLock(const QString& helperFolder);
    // Releases the lock when it is held.
    ~HelperInstallLock();
    HelperInstallLock(const HelperInstallLock&) = delete;
    HelperInstallLock& operator=(const HelperInstallLock&) = delete;

    // Takes the lock without waiting: true when it is held afterwards, false
    // while another holds it. Throws FileError when it cannot be taken for
    // another reason.
    bool tryLock();

private:
    QString m_path;
    int m_descriptor = -1;
    bool m_held = false;
};

} // namespace qm::YtDlpProvisioner
