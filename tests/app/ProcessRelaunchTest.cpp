// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ProcessRelaunch.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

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

    EXPECT_FALSE(waiter.waitForFinished(600));
    EXPECT_FALSE(QFile::exists(marker));
    old.kill();
    ASSERT_TRUE(old.waitForFinished());
    ASSERT_TRUE(waiter.waitForFinished(5000));
    EXPECT_TRUE(QFile::exists(marker));
}

TEST(ProcessRelaunchTest, QuitsShortlyAfterTheWaiterStartsAndStaysWhenItCannot)
{
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started);
        QString program;
        int terminations = 0;
        ProcessRelaunch relaunch([&](const QString& name, const QStringList&) {
            program = name;
            return started;
        },
                                 [&] { ++terminations; });
        relaunch.relaunch();
        EXPECT_EQ(program, QStringLiteral("/bin/sh"));
        EXPECT_EQ(terminations, 0);
        if (started) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return terminations == 1; }, 2000));
        } else {
            // Past the moment a quit would have come.
            QTest::qWait(400);
            EXPECT_EQ(terminations, 0);
        }
    }
}

} // namespace
} // namespace qm
