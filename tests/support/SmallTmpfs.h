// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

#include <string>

#include <sys/mount.h>

namespace qm::test {

// A tmpfs mounted over an existing folder while it lives, so that writing
// there fails for real: one of a few pages (the disk is full at once), or one
// mounted read-only (no one may write, root included). Mounting needs root
// (the test machines run the tests as root); where it fails, `mounted` is
// false and the test skips.
class SmallTmpfs {
public:
    enum class Kind { full, readOnly };

    SmallTmpfs(const QString& folder, Kind kind)
        : m_path(QFile::encodeName(folder).toStdString())
    {
        const unsigned long flags = MS_NOSUID | MS_NODEV | (kind == Kind::readOnly ? MS_RDONLY : 0);
        m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", flags, "size=64k,mode=0700") == 0;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }

private:
    std::string m_path;
    bool m_mounted = false;
};

} // namespace qm::test
