// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ProcessRelaunch.h"
#include "support/EventLoop.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ranges>

namespace qm {
namespace {

// Whether the process `pid` has a child running the program `name`.
bool hasChildNamed(qint64 pid, const QByteArray& name)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& child : children.readAll().split(' ')) {
        QFile command(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(child.trimmed())));
        if (!child.trimmed().isEmpty() && command.open(QIODevice::ReadOnly) && command.readAll().trimmed() == name)
            return true;
    }
    return false;
}

// The waiter starts the executable only after the process it waits for has
// ended: started earlier, a new instance would hand itself over to the old one.
TEST(ProcessRelaunchTest, TheWaiterStartsTheExecutableOnlyOnceTheOldProcessHasEnded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString marker = folder.filePath(QStringLiteral("started"));
    const QString executable = folder.filePath(QStringLiteral("app"));
    QFile script(executable);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess old;
    old.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(old.waitForStarted());
    QProcess waiter;
    waiter.start(QStringLiteral("/bin/sh"), ProcessRelaunch::waiterArguments(executable, old.processId()));
    ASSERT_TRUE(waiter.waitForStarted());

    // Once the waiter sleeps between two looks, it has seen the old process alive.
    ASSERT_TRUE(QM_PUMP_UNTIL(hasChildNamed(waiter.processId(), "sleep")));
    EXPECT_NE(waiter.state(), QProcess::NotRunning);
    EXPECT_FALSE(QFile::exists(marker));
    old.kill();
    ASSERT_TRUE(old.waitForFinished());
    ASSERT_TRUE(waiter.waitForFinished(5000));
    EXPECT_TRUE(QFile::exists(marker));
}

TEST(ProcessRelaunchTest, QuitsShortlyAfterTheWaiterStartsAndStaysWhenItCannot)
{
    // The relaunch whose waiter cannot start goes first: a quit it asked for
    // would come before the one the started relaunch asks for after it.
    struct Run {
        bool started;
        QString program;
        int terminations = 0;
        std::unique_ptr<ProcessRelaunch> relaunch;
    };
    Run runs[] = {{false}, {true}};
    for (Run& run : runs) {
        SCOPED_TRACE(run.started);
        run.relaunch = std::make_unique<ProcessRelaunch>(
            [&run](const QString& name, const QStringList&) {
                run.program = name;
                return run.started;
            },
            [&run] { ++run.terminations; });
        run.relaunch->relaunch();
        EXPECT_EQ(run.program, QStringLiteral("/bin/sh"));
        EXPECT_EQ(run.terminations, 0);
    }
    for (const Run& run : runs | std::views::reverse) {
        SCOPED_TRACE(run.started);
        if (run.started) {
            EXPECT_TRUE(QM_PUMP_UNTIL(run.terminations == 1));
        } else {
            // Past the moment a quit would have come.
            EXPECT_EQ(run.terminations, 0);
        }
    }
}

} // namespace
} // namespace qm
