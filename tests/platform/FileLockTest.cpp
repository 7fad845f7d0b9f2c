// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qm {
namespace {

using Result = FileLock::Result;
using Opening = FileLock::Opening;

// Looks at the entry itself and not at what a link points to, and keeps the set-id and sticky
// bits, so an unexpected one shows in a comparison.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

TEST(FileLock, OneHolderAtATimeUntilItLetsGo)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"work.lock"_qs);
    // With no mask the mode is the lock's own choice.
    const mode_t mask = ::umask(0);
    // On the heap so that it can be destroyed halfway through, while the second lock lives on.
    auto first = std::make_unique<FileLock>(path);
    FileLock second(path);
    // The file is created here, while the mask is still 0. Under a mask of 077 a requested 0666
    // would also end up as 0600 and the check below would prove nothing.
    ASSERT_EQ(first->tryLock(), Result::taken);
    ::umask(mask);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(first->tryLock(), Result::taken) << "a holder asking again keeps it";
    // Two openings in one process exclude each other as two processes do.
    EXPECT_EQ(second.tryLock(), Result::heldElsewhere);
    // Running out of time counts as held by another, not as a failure.
    EXPECT_EQ(second.tryLock(std::chrono::milliseconds(20)), Result::heldElsewhere);
    EXPECT_FALSE(second.isHeld());

    first->release();
    EXPECT_FALSE(first->isHeld());
    ASSERT_EQ(second.tryLock(), Result::taken);
    // A released lock object can be used again: it asks anew and now meets the other holder.
    EXPECT_EQ(first->tryLock(), Result::heldElsewhere);
    second.release();
    ASSERT_EQ(first->tryLock(), Result::taken);
    first.reset(); // destroyed: let go
    EXPECT_EQ(second.tryLock(), Result::taken);
    EXPECT_TRUE(QFile::exists(path)) << "the file stays, so every later holder locks the same one";
}

TEST(FileLock, AWaitingLockIsTakenOnceTheHolderLetsGo)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"work.lock"_qs);
    FileLock holder(path);
    ASSERT_EQ(holder.lock(), Result::taken);
    FileLock waiter(path);
    // Opening does not take the lock, since the holder still has it. Done here, it leaves the
    // thread nothing but the wait for the lock.
    ASSERT_TRUE(waiter.open());
    // Starts as a value the test does not accept, so a result that was never assigned is noticed.
    Result waited = Result::failed;
    std::thread thread([&] { waited = waiter.lock(); });
    // The waiter blocks in flock until the holder closes; it can only have
    // taken the lock after that.
    holder.release();
    // The join comes before waited is read, as the thread writes it without any other
    // synchronisation.
    thread.join();
    EXPECT_EQ(waited, Result::taken);
    // Shows that the waiter really holds the lock and was not merely told so.
    EXPECT_EQ(holder.tryLock(), Result::heldElsewhere);
}

TEST(FileLock, ALinkInTheFilesPlaceIsRefused)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(u"elsewhere"_qs);
    const QString path = folder.filePath(u"work.lock"_qs);
    // The target does not exist, so an opening that followed the link and created the file would
    // leave it behind for the last check to find.
    ASSERT_TRUE(QFile::link(target, path));
    for (const Opening opening : {Opening::create, Opening::createNew, Opening::existing}) {
        FileLock lock(path, opening);
        EXPECT_EQ(lock.tryLock(), Result::failed);
        EXPECT_EQ(lock.lock(), Result::failed);
        EXPECT_NE(lock.error(), 0);
        EXPECT_FALSE(lock.isHeld());
    }
    EXPECT_FALSE(QFile::exists(target)) << "the link was not followed";
}

TEST(FileLock, EachOpeningTakesOnlyTheFileItIsFor)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"owner"_qs);
    FileLock missing(path, Opening::existing);
    EXPECT_EQ(missing.tryLock(), Result::failed);
    EXPECT_EQ(missing.error(), ENOENT);
    EXPECT_FALSE(QFile::exists(path));

    FileLock made(path, Opening::createNew);
    ASSERT_EQ(made.tryLock(), Result::taken);
    // Refused because the file exists, before its lock matters: the result is a failure with
    // EEXIST, not held elsewhere.
    FileLock again(path, Opening::createNew);
    EXPECT_EQ(again.tryLock(), Result::failed);
    EXPECT_EQ(again.error(), EEXIST);
    // This one may open the file and gets as far as the lock, so it reports the other holder
    // instead of an error.
    FileLock reader(path, Opening::existing);
    EXPECT_EQ(reader.tryLock(), Result::heldElsewhere);
}

TEST(FileLock, TheDescriptorIsClosedInChildProcesses)
{
    QTemporaryDir folder;
    FileLock lock(folder.filePath(u"work.lock"_qs));
    ASSERT_EQ(lock.tryLock(), Result::taken);
    // A flock lock belongs to the open file, which a forked child shares. A descriptor surviving
    // exec would keep the lock taken after this process had closed its own.
    EXPECT_TRUE(::fcntl(lock.descriptor(), F_GETFD) & FD_CLOEXEC);
    lock.release();
    // Releasing closes the file, so no stale descriptor number is handed out afterwards.
    EXPECT_EQ(lock.descriptor(), -1);
}

} // namespace
} // namespace qm
