// SPDX-License-Identifier: GPL-3.0-or-later
// The built application started as real processes sharing one home.
#include "support/TestPaths.h"
#include "app/application/SingleInstanceGuard.h"

#include "AppTestSupport.h"
#include "platform/StandardFolders.h"
#include "support/EventLoop.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <unistd.h>

namespace qm {
namespace {

using Role = SingleInstanceGuard::Role;
using namespace std::chrono_literals;

// Starting the application offscreen loads its whole window.
constexpr std::chrono::milliseconds startBound = 60s;
// A start that hands over has nothing to load.
constexpr std::chrono::milliseconds handOverBound = 15s;

// Two tests search the log for this exact text, so it has to change together with the message the
// application writes.
const QString broughtForward = QStringLiteral("Another start asked for the window: brought it to the front.");

// The application's log in the shared home.
QString logText()
{
    QFile file(StandardFolders::logs() + QStringLiteral("/Quillmarsh/quillmarsh.log"));
    // A log that is not there yet reads as empty text, so a caller that polls simply goes on
    // waiting.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Whether another process holds the lock at `path` now.
bool lockHeldElsewhere(const QString& path)
{
    // Without O_CREAT a missing lock file stays missing and counts as not held. O_CLOEXEC keeps
    // the descriptor out of started processes: a flock belongs to the open file, so an inherited
    // copy would keep it locked after the close below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes the call return at once, and only EWOULDBLOCK means that the lock is taken;
    // other errors read as not held. The result is stored before the close, which may change
    // errno.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also ends a lock this test took
    return held;
}

// One run of the built application, ended when the test ends.
class Instance {
public:
    Instance()
    {
        // Copied from the test's own environment, so the child gets the XDG_RUNTIME_DIR that
        // SetUp() put there; an Instance must therefore be made after it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(test::pathFromEnvironment("QUILLMARSH_EXECUTABLE"), QStringList());
        // A start that fails leaves the process not running, which listening() reports as an
        // instance that ended.
        m_process.waitForStarted(10000);
    }

    ~Instance()
    {
        // An instance that already ended needs nothing. Otherwise it gets 10 s to quit on request
        // and is then killed, so a hung application holds the test up for about 15 s at most.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QProcess& process() { return m_process; }
    bool running() const { return m_process.state() == QProcess::Running; }

    // Waits for the end; fails when it runs past the bound.
    ::testing::AssertionResult finishes(std::chrono::milliseconds bound)
    {
        // QProcess learns of the child's end through events, so the wait has to run the event loop
        // and not just sleep.
        return QM_PUMP_UNTIL(m_process.state() == QProcess::NotRunning, bound);
    }

private:
    QProcess m_process;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session's runtime folder, private to the user; children inherit it.
        const QString runtime = test::TemporaryHome::current().path() + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        // Taken once the runtime folder is set, so the test and the processes it starts work out
        // the location from the same environment.
        location = SingleInstanceGuard::standardLocation();
    }

    // Until the instance listens for later starts.
    ::testing::AssertionResult listening(Instance& instance)
    {
        ::testing::AssertionResult ready =
            QM_PUMP_UNTIL(QFileInfo::exists(location.socketPath) || !instance.running(), startBound);
        // The wait above also stops when the process ends, so a crash at start shows at once and
        // not after the 60 s of startBound. This check tells that outcome from a real listener.
        if (ready && !instance.running())
            return ::testing::AssertionFailure() << "the instance ended before it listened";
        return ready;
    }

    SingleInstanceGuard::Location location;
};

TEST_F(SingleInstanceTest, ASecondStartHandsOverToTheRunningInstanceAndEnds)
{
    Instance first;
    // Without this wait the two starts would race, and either could become the running instance.
    ASSERT_TRUE(listening(first));

    Instance second;
    ASSERT_TRUE(second.finishes(handOverBound));
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);

    // The first instance writes this line in its own time, possibly after the second has gone, so
    // the log is polled.
    EXPECT_TRUE(QM_PUMP_UNTIL(logText().contains(broughtForward), startBound)) << logText().toStdString();
    EXPECT_TRUE(first.running());
}

TEST_F(SingleInstanceTest, ASecondStartTouchesNeitherTheSettingsNorTheLog)
{
    // This test is the running instance.
    SingleInstanceGuard running(location);
    QSignalSpy requests(&running, &SingleInstanceGuard::activationRequested);
    ASSERT_EQ(running.claim(1s), Role::primary);

    Instance second;
    // finishes() pumps this process's event loop while it waits, so the guard here can serve the
    // second start meanwhile.
    ASSERT_TRUE(second.finishes(handOverBound));
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_EQ(requests.size(), 1);
    // The folders are looked for, not the files in them, so even an empty one left by the second
    // start fails the test.
    EXPECT_FALSE(QFileInfo::exists(StandardFolders::configuration() + QStringLiteral("/Quillmarsh")));
    EXPECT_FALSE(QFileInfo::exists(StandardFolders::logs() + QStringLiteral("/Quillmarsh")));
}

TEST_F(SingleInstanceTest, AStartAfterAnInstanceWasKilledIsNotBlocked)
{
    {
        Instance killed;
        ASSERT_TRUE(listening(killed));
        // SIGKILL leaves no chance to clean up, but the kernel drops the flock with the process.
        // The lock file stays behind, so its mere presence must not block a start.
        killed.process().kill();
        ASSERT_TRUE(killed.finishes(handOverBound));
    }
    ASSERT_TRUE(QFileInfo::exists(location.lockPath));

    Instance next;
    // The socket file is no sign of readiness here, since the killed instance may have left one.
    // The lock is, because it ends with its holder.
    ASSERT_TRUE(QM_PUMP_UNTIL(lockHeldElsewhere(location.lockPath) || !next.running(), startBound));
    ASSERT_TRUE(next.running());

    SingleInstanceGuard later(location);
    // claim() blocks, so it runs on its own thread while this one pumps events. The wait is 5 s
    // longer than the claim's own bound, which lets a claim that times out return its role first.
    auto role = std::async(std::launch::async, [&] { return later.claim(handOverBound); });
    ASSERT_TRUE(QM_PUMP_UNTIL(test::hasEnded(role), handOverBound + 5s));
    EXPECT_EQ(role.get(), Role::handedOver);
    EXPECT_TRUE(QM_PUMP_UNTIL(logText().contains(broughtForward), startBound)) << logText().toStdString();
}

} // namespace
} // namespace qm
