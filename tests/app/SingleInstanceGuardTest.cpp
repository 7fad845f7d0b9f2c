// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application/SingleInstanceGuard.h"

#include "AppTestSupport.h"
#include "support/EventLoop.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qm {
namespace {

using Role = SingleInstanceGuard::Role;
using namespace std::chrono_literals;

// Uses lstat, so a link is reported as itself and not as its target. A path that does not exist
// gives 0, which cannot pass for the expected 0600.
unsigned modeOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // Keeps the permission bits and the three special bits above them, and drops the file type.
    return unsigned(status.st_mode & 07777);
}

// A private runtime folder in the test's home, as the session provides one.
QString makeRuntimeFolder()
{
    const QString folder = test::TemporaryHome::current().path() + QStringLiteral("/run");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Changes the environment of the whole process, so it must run before standardLocation, which
    // reads the variables at each call.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    return folder;
}

// Claims with a second guard on a worker thread while this thread runs the
// event loop, so that a guard of this thread can answer.
Role claimElsewhere(const SingleInstanceGuard::Location& location, std::chrono::milliseconds bound)
{
    SingleInstanceGuard other(location);
    // The claim blocks its thread until it is answered or the bound has passed. Called directly
    // here, it would keep the first guard's event loop from running, and that guard could not
    // answer.
    auto role = std::async(std::launch::async, [&] { return other.claim(bound); });
    EXPECT_TRUE(QM_PUMP_UNTIL(test::hasEnded(role)));
    return role.get();
}

// What an instance killed outright leaves behind: a lock file nobody holds and
// a socket file nobody listens on.
void leaveStaleFiles(const SingleInstanceGuard::Location& location)
{
    QFile lock(location.lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The file has content but no lock on it, so what is written inside must not count as a sign
    // of a living holder.
    lock.write("4194303\n");
    lock.close();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(location.socketPath);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Binding creates the socket file, and closing the descriptor does not remove it. As listen is
    // never called, a connection to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(SingleInstanceGuard, EachUserAndHomeHasItsOwnLockInTheRuntimeFolder)
{
    const QString home = test::TemporaryHome::current().path();
    const QString runtime = makeRuntimeFolder();
    const auto first = SingleInstanceGuard::standardLocation();
    EXPECT_TRUE(first.lockPath.startsWith(runtime + QStringLiteral("/quillmarsh-"))) << first.lockPath.toStdString();
    EXPECT_TRUE(first.socketPath.startsWith(runtime + QStringLiteral("/quillmarsh-")));
    EXPECT_NE(first.lockPath, first.socketPath);

    // The configuration folder's first creation does not change the name.
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    // The first start may run before the configuration folder exists and the next one after it;
    // both must arrive at the same name, or two instances could run side by side.
    EXPECT_EQ(SingleInstanceGuard::standardLocation().lockPath, first.lockPath);

    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/other-config")));
    // Another configuration folder means another lock, so instances with separate homes do not
    // block each other.
    EXPECT_NE(SingleInstanceGuard::standardLocation().lockPath, first.lockPath);

    // Without a runtime folder of this user, the application's own folder.
    for (const QByteArray& unusable : {QByteArray(), QByteArray("relative/run"), QFile::encodeName(home + QStringLiteral("/missing"))}) {
        // An empty value, a relative path and a folder that does not exist must each lead to the
        // fallback below the data folder.
        qputenv("XDG_RUNTIME_DIR", unusable);
        const auto fallback = SingleInstanceGuard::standardLocation();
        EXPECT_TRUE(fallback.lockPath.startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quillmarsh/run/")))
            << fallback.lockPath.toStdString();
    }
}

TEST(SingleInstanceGuard, ASecondGuardHandsItsRequestToTheFirst)
{
    makeRuntimeFolder();
    const auto location = SingleInstanceGuard::standardLocation();
    SingleInstanceGuard first(location);
    QSignalSpy requests(&first, &SingleInstanceGuard::activationRequested);
    ASSERT_EQ(first.claim(1s), Role::primary);
    EXPECT_TRUE(first.failure().isEmpty()) << first.failure().toStdString();
    EXPECT_EQ(modeOf(location.lockPath), 0600u);
    // Only the bits of group and others are checked; the owner's bits may differ.
    EXPECT_EQ(modeOf(location.socketPath) & 077, 0u) << "the socket is the user's alone";

    EXPECT_EQ(claimElsewhere(location, 10s), Role::handedOver);
    // Repeated to show that the first guard goes on listening after it has answered once. Each
    // request raises one signal, hence the count of two.
    EXPECT_EQ(claimElsewhere(location, 10s), Role::handedOver);
    EXPECT_EQ(requests.size(), 2);
}

TEST(SingleInstanceGuard, TheFilesOfADeadInstanceDoNotBlockAStart)
{
    makeRuntimeFolder();
    const auto location = SingleInstanceGuard::standardLocation();
    leaveStaleFiles(location);

    SingleInstanceGuard guard(location);
    QSignalSpy requests(&guard, &SingleInstanceGuard::activationRequested);
    // The lock decides, not the presence of files: nobody holds it, so the claim succeeds. The old
    // socket file has to make way too, since binding to an existing path fails; the request handed
    // over below proves that the new socket works.
    ASSERT_EQ(guard.claim(1s), Role::primary);
    EXPECT_TRUE(guard.failure().isEmpty()) << guard.failure().toStdString();
    EXPECT_EQ(claimElsewhere(location, 10s), Role::handedOver);
    EXPECT_EQ(requests.size(), 1);
}

TEST(SingleInstanceGuard, AHolderThatNeverAnswersOrNoLockAtAllIsReported)
{
    const QString runtime = makeRuntimeFolder();
    const auto location = SingleInstanceGuard::standardLocation();
    {
        SCOPED_TRACE("held by a process that does not listen");
        const int fd = ::open(QFile::encodeName(location.lockPath).constData(), O_RDWR | O_CREAT, 0600);
        // This kind of lock belongs to the opened file, not to the process, so the guard's own
        // attempt is refused although both run in this test.
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        SingleInstanceGuard guard(location);
        // The lock is taken but nobody answers, so the claim gives up at its bound. It leaves the
        // guard usable: the same object claims again below.
        EXPECT_EQ(guard.claim(300ms), Role::unanswered);
        ::close(fd);
        // Once the holder is gone, the next start is the instance.
        EXPECT_EQ(guard.claim(300ms), Role::primary);
    }
    {
        SCOPED_TRACE("a link at the lock's path is not followed");
        const QString target = runtime + QStringLiteral("/target");
        const SingleInstanceGuard::Location linked{runtime + QStringLiteral("/linked.lock"),
                                                   runtime + QStringLiteral("/linked.socket")};
        // The link points to a file that does not exist. Opening the lock through it with creation
        // allowed would create that file, which the last check rules out.
        ASSERT_TRUE(QFile::link(target, linked.lockPath));
        SingleInstanceGuard guard(linked);
        // Differs from unanswered: no lock could be taken at all, and failure() then has a reason
        // to report.
        EXPECT_EQ(guard.claim(300ms), Role::unguarded);
        EXPECT_FALSE(guard.failure().isEmpty());
        EXPECT_FALSE(QFile::exists(target));
    }
}

} // namespace
} // namespace qm
