// SPDX-License-Identifier: GPL-3.0-or-later
// A main-thread-only function called from another thread ends a test program
// (where contracts are fatal) and is logged once per place in the application;
// the main thread itself, and a process without an application object, pass.
#include "base/ThreadContract.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <thread>

namespace qm {
namespace {

void mainThreadOnly()
{
    QM_EXPECT_MAIN_THREAD();
}

void fromAnotherThread()
{
    std::thread(mainThreadOnly).join();
}

int warnings = 0;
void countWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && text.contains(QStringLiteral("runs only on the main thread")))
        ++warnings;
}

TEST(ThreadContract, TheMainThreadPasses)
{
    mainThreadOnly();
}

TEST(ThreadContract, AnotherThreadEndsATestProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(fromAnotherThread(), "runs only on the main thread");
}

TEST(ThreadContract, OutsideTestsABrokenContractIsLoggedOncePerPlace)
{
    setThreadContractsFatal(false);
    const QtMessageHandler previous = qInstallMessageHandler(countWarnings);
    fromAnotherThread();
    fromAnotherThread();
    qInstallMessageHandler(previous);
    setThreadContractsFatal(true);
    EXPECT_EQ(warnings, 1);
}

} // namespace
} // namespace qm
