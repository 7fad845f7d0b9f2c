// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LockedInt.h"
#include "core/LockedProcess.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <thread>
#include <vector>

using namespace qm;

namespace {

// A child that runs until it is signalled.
void startSleeper(QProcess& process)
{
    process.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(process.waitForStarted(30000));
}

// The signal that ended the child; it is killed with SIGKILL if nothing did.
int endingSignal(QProcess& process)
{
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(0))
        process.kill();
    process.waitForFinished(30000);
    return process.exitStatus() == QProcess::CrashExit ? process.exitCode() : 0;
}

} // namespace

TEST(LockedProcessTest, TerminateOnAnEmptyBoxDoesNothing)
{
    LockedProcess box;
    box.terminate();
    EXPECT_FALSE(box.holdsProcess());
    EXPECT_EQ(box.process(), nullptr);
    EXPECT_EQ(box.pid(), 0);

    QProcess notStarted;
    box.setProcess(&notStarted);
    EXPECT_FALSE(box.holdsProcess());
}

TEST(LockedProcessTest, TerminateSignalsTheHeldChildOnceAndEmptiesTheBox)
{
    for (const bool byPid : {false, true}) {
        QProcess first;
        startSleeper(first);
        LockedProcess box;
        if (byPid)
            box.setPid(pid_t(first.processId()));
        else
            box.setProcess(&first);
        ASSERT_TRUE(box.holdsProcess());
        EXPECT_EQ(box.process(), byPid ? nullptr : &first);

        box.terminate();
        EXPECT_FALSE(box.holdsProcess());
        EXPECT_EQ(endingSignal(first), SIGTERM) << "by pid: " << byPid;

        // A second call finds the box empty: a child started since is left alone.
        QProcess second;
        startSleeper(second);
        box.terminate();
        EXPECT_EQ(endingSignal(second), SIGKILL) << "by pid: " << byPid;
    }
}

TEST(LockedProcessTest, ClearedHandleIsNeverSignalled)
{
    QProcess child;
    startSleeper(child);
    LockedProcess box;
    box.setProcess(&child);
    box.clear();
    box.terminate();
    EXPECT_EQ(endingSignal(child), SIGKILL);
}

TEST(LockedProcessTest, CancelRacingWithLaunchAndEndIsSafe)
{
    QProcess child;
    startSleeper(child);
    const pid_t pid = pid_t(child.processId());
    LockedProcess box;
    {
        std::jthread starter([&] {
            for (int i = 0; i < 2000; ++i) {
                box.setPid(pid);
                box.clear();
            }
        });
        std::jthread canceller([&] {
            for (int i = 0; i < 2000; ++i)
                box.terminate();
        });
    }
    // Either the child was terminated while held, or it was never signalled.
    const int signal = endingSignal(child);
    EXPECT_TRUE(signal == SIGTERM || signal == SIGKILL) << signal;
    EXPECT_FALSE(box.holdsProcess());
}

TEST(LockedIntTest, KeepsTheCreatorsValueAndEveryWrite)
{
    LockedInt value(-2);
    EXPECT_EQ(value.value(), -2);
    value.setValue(std::numeric_limits<qint64>::max());
    EXPECT_EQ(value.value(), std::numeric_limits<qint64>::max());

    // Readers only ever see a value some writer stored.
    LockedInt shared(-2);
    {
        std::vector<std::jthread> threads;
        for (qint64 writer = 1; writer <= 4; ++writer) {
            threads.emplace_back([&shared, writer] {
                for (int i = 0; i < 1000; ++i)
                    shared.setValue(writer * 1'000'000'000'000LL);
            });
        }
        threads.emplace_back([&shared] {
            for (int i = 0; i < 4000; ++i) {
                const qint64 seen = shared.value();
                ASSERT_TRUE(seen == -2 || (seen % 1'000'000'000'000LL == 0 && seen > 0)) << seen;
            }
        });
    }
    EXPECT_GT(shared.value(), 0);
}
