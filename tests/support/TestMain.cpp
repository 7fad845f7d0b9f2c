// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of every test executable: each CTest test runs one test case in
// its own process, inside its own temporary home folder.
#include "base/ThreadContract.h"
#include "base/WorkPool.h"
#include "support/TemporaryHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef QM_TEST_GUI
#include "support/PoolWorkers.h"

#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    qm::test::TemporaryHome home;
#ifdef QM_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    // A main-thread-only call from another thread fails the test at the call.
    qm::setThreadContractsFatal(true);
#ifdef QM_TEST_GUI
    // Drawing a view splits large fills over the shared pool while the main
    // thread waits for them, and many view tests hold a pool worker in a busy
    // job or a thinking model while they draw: on a machine of one or two
    // cores (a pool of as many workers) the drawing would wait for ever.
    const qm::test::PoolWorkersAtLeast drawingRoom(4);
#endif
    ::testing::InitGoogleMock(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // As the application's own end does: no job of a shared service's pool
    // runs on while the static objects it reads are destroyed.
    qm::WorkPool::drainEveryPool();
    return status;
}
