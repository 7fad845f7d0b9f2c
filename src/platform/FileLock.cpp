// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace qm {

namespace {

// The pause between two tries while waiting for a bounded time: flock itself
// can only wait without bound.
constexpr auto retryPause = std::chrono::milliseconds(50);

// O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; links in
// parent folders are still followed. `existing` opens read-only, which is enough for flock, but a
// holder cannot then write through descriptor().
int openFlags(FileLock::Opening opening)
{
    const int always = O_NOFOLLOW | O_CLOEXEC;
    switch (opening) {
    case FileLock::Opening::create: return O_RDWR | O_CREAT | always;
    case FileLock::Opening::createNew: return O_RDWR | O_CREAT | O_EXCL | always;
    case FileLock::Opening::existing: return O_RDONLY | always;
    }
    return O_RDONLY | always;
}

} // namespace

FileLock::FileLock(QString path, Opening opening) : m_path(std::move(path)), m_opening(opening) {}

FileLock::~FileLock()
{
    release();
}

bool FileLock::open()
{
    // An open descriptor is reused, so a lock taken after open() is on that same file even if the
    // path has since been given to another.
    if (m_descriptor >= 0)
        return true;
    // The mode counts only when this call creates the file; one already there keeps its
    // permissions.
    m_descriptor = ::open(QFile::encodeName(m_path).constData(), openFlags(m_opening), 0600);
    if (m_descriptor < 0) {
        m_error = errno;
        return false;
    }
    return true;
}

FileLock::Result FileLock::tryLock(std::chrono::milliseconds wait)
{
    if (m_held)
        return Result::taken;
    if (!open())
        return Result::failed;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return Result::taken;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return failed(errno);
        // Checked after a try, so a wait of 0 still makes one. With 120 ms, tries fall at about 0,
        // 50, 100 and 150 ms: the last pause may overrun the deadline.
        if (std::chrono::steady_clock::now() >= deadline)
            return Result::heldElsewhere;
        std::this_thread::sleep_for(retryPause);
    }
}

FileLock::Result FileLock::lock()
{
    if (m_held)
        return Result::taken;
    if (!open())
        return Result::failed;
    // A signal can interrupt the blocking wait without the lock being taken, so EINTR waits again.
    while (::flock(m_descriptor, LOCK_EX) != 0) {
        if (errno != EINTR)
            return failed(errno);
    }
    m_held = true;
    return Result::taken;
}

void FileLock::release()
{
    // Closing the only descriptor of this opening releases its lock.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    m_held = false;
}

FileLock::Result FileLock::failed(int error)
{
    m_error = error;
    return Result::failed;
}

} // namespace qm
