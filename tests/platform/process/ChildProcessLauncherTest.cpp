// SPDX-License-Identifier: GPL-3.0-or-later
// A child and the process that launched it: the child dies with its launcher
// (its whole group, when asked), the group's warden holds nothing and ends
// with the run, and a launch step that throws leaves no child.
#include "platform/process/ChildProcessRunner.h"
#include "base/CancellationError.h"
#include "platform/process/ChildProcessHandle.h"
#include "platform/process/internal/ChildLaunch.h"
#include "platform/process/internal/ChildOutputSink.h"
#include "support/ChildScripts.h"
#include "ChildProcessProbes.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QDir>
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qm {
namespace {

using namespace std::chrono_literals;

// The child is tied to the thread that launched it: when that thread's
// process dies, the child is killed with it. A forked copy of this test runs
// the child and dies while it runs.
TEST(ChildProcessRunner, TheChildDiesWithTheProcessThatLaunchedIt)
{
    test::ChildScripts scripts;
    const QString pidFile = scripts.path(QStringLiteral("pid"));
    const QString path =
        scripts.write(QStringLiteral("orphan"), "#!/bin/sh\necho $$ > \"$1\"\necho ready\nexec sleep 30\n");
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        // The copy dies as soon as the child has said it runs.
        ChildProcessOptions options;
        options.onStandardOutput = [](const QByteArray& chunk) {
            if (chunk.contains("ready"))
                ::_exit(0);
        };
        ChildProcessRunner::create(path, {pidFile}, options)->run();
        ::_exit(1);
    }
    int parentStatus = 0;
    ASSERT_EQ(::waitpid(parent, &parentStatus, 0), parent);
    ASSERT_TRUE(WIFEXITED(parentStatus) && WEXITSTATUS(parentStatus) == 0);
    const pid_t child = test::recordedPid(pidFile);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(test::goneSoon(child));
}

// Asked for, what the child started dies with the launcher too: a forked
// copy of this test runs a child that starts a grandchild (as ensurepip runs
// pip), and is killed with SIGKILL while both run. Without the warden the
// grandchild runs on as an orphan.
TEST(ChildProcessRunner, TheWholeGroupDiesWithAKilledLauncherWhenAsked)
{
    test::ChildScripts scripts;
    const QString pidFile = scripts.path(QStringLiteral("pid"));
    const QString path = scripts.write(QStringLiteral("starter"),
        "#!/bin/sh\nsleep 30 &\necho $! > \"$1\"\necho ready\nwait\n");
    const pid_t launcher = ::fork();
    ASSERT_GE(launcher, 0);
    if (launcher == 0) {
        ChildProcessOptions options;
        options.groupDiesWithLauncher = true;
        options.onStandardOutput = [](const QByteArray& chunk) {
            if (chunk.contains("ready"))
                ::kill(::getpid(), SIGKILL);
        };
        ChildProcessRunner::create(path, {pidFile}, options)->run();
        ::_exit(1);
    }
    int launcherStatus = 0;
    ASSERT_EQ(::waitpid(launcher, &launcherStatus, 0), launcher);
    ASSERT_TRUE(WIFSIGNALED(launcherStatus) && WTERMSIG(launcherStatus) == SIGKILL);
    const pid_t grandchild = test::recordedPid(pidFile);
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(test::goneSoon(grandchild)) << "the grandchild runs on as an orphan";
    if (!test::isGone(grandchild))
        ::kill(grandchild, SIGKILL);
}

// The children of this process, from every thread's list.
QStringList childrenOfThisProcess()
{
    QStringList children;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(tasks.filePath(task + QStringLiteral("/children")));
        if (list.open(QIODevice::ReadOnly))
            children += QString::fromLatin1(list.readAll()).split(u' ', Qt::SkipEmptyParts);
    }
    return children;
}

// The warden holds nothing of the launcher's (a descriptor the launcher
// closes during the run is closed everywhere) and goes with the run.
TEST(ChildProcessRunner, TheGroupsWardenHoldsNoDescriptorAndEndsWithTheRun)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    test::ChildScripts scripts;
    const QString sleeper = scripts.write(QStringLiteral("sleeper"), "#!/bin/sh\necho ready\nexec sleep 30\n");
    std::promise<void> ready;
    std::stop_source stop;
    ChildProcessOptions options;
    options.groupDiesWithLauncher = true;
    options.stopToken = stop.get_token();
    options.onStandardOutput = test::whenSeen("ready", ready);
    const auto runner = ChildProcessRunner::create(sleeper, {}, options);
    auto result = std::async(std::launch::async, [runner] { return runner->run(); });
    ASSERT_EQ(ready.get_future().wait_for(20s), std::future_status::ready);
    // The warden is made right after the child, which may have spoken first.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (childrenOfThisProcess().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(childrenOfThisProcess().size(), 2) << "the child and its warden";
    ::close(ends[1]);
    char byte = 0;
    EXPECT_EQ(::read(ends[0], &byte, 1), 0) << "a copy of the write end is still open";
    ::close(ends[0]);
    stop.request_stop();
    EXPECT_THROW(result.get(), CancellationError);
    EXPECT_TRUE(childrenOfThisProcess().isEmpty()) << childrenOfThisProcess().join(u' ').toStdString();
}

// The program runs only once the step before it has returned: one that
// throws leaves no child and nothing the program would have done, and the
// launch throws its error instead of waiting for a child that never goes on.
TEST(ChildLaunch, AStepBeforeTheProgramThatThrowsLeavesNoChildAndRunsNothing)
{
    test::ChildScripts scripts;
    const QString ran = scripts.path(QStringLiteral("ran"));
    const QString path = scripts.write(QStringLiteral("marker"), "#!/bin/sh\ntouch \"$1\"\n");
    pid_t seen = 0;
    auto launch = std::async(std::launch::async, [&] {
        return internal::launchChild({path, {ran}}, [&seen](pid_t child) {
            seen = child;
            throw std::runtime_error("the warden could not be set up");
        });
    });
    ASSERT_EQ(launch.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the launch waits for ever";
    EXPECT_THROW(launch.get(), std::runtime_error);
    ASSERT_GT(seen, 0);
    EXPECT_TRUE(test::isGone(seen));
    EXPECT_FALSE(QFile::exists(ran));
}

TEST(ChildOutputSink, KeepsChunksInOrderAndIgnoresEmptyOnes)
{
    internal::ChildOutputSink sink;
    sink.append("ab");
    sink.append({});
    sink.append("cd");
    EXPECT_EQ(sink.data(), QByteArray("abcd"));
}

} // namespace
} // namespace qm
