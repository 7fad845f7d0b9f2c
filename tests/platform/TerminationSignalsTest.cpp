// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TerminationSignals.h"
#include "support/EventLoop.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace qm {
namespace {

// A termination signal reaches the event loop as a Qt signal instead of ending
// the process, so the application can quit in order; the earlier handlers are
// back once the watcher is gone.
TEST(TerminationSignals, DeliversTermAndIntToTheEventLoopAndRestoresTheHandlers)
{
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        TerminationSignals watcher;
        ASSERT_TRUE(watcher.isInstalled());
        QSignalSpy spy(&watcher, &TerminationSignals::terminationRequested);
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_EQ(::raise(SIGINT), 0);
        ASSERT_TRUE(QM_PUMP_UNTIL(spy.count() >= 2));
        ASSERT_EQ(spy.count(), 2);
        EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
        EXPECT_EQ(spy.at(1).at(0).toInt(), SIGINT);

        // Only one watcher owns the handlers at a time.
        TerminationSignals second;
        EXPECT_FALSE(second.isInstalled());
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// Installed first thing in `main`, the handlers catch a signal that comes
// before any Qt object exists, and one that a launcher's blocked mask held
// back from before; the watcher made later delivers both. Runs after the test
// above: these handlers stay for the rest of the process.
TEST(TerminationSignals, SignalsFromBeforeTheWatcherExistsReachItLater)
{
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    ASSERT_EQ(::sigprocmask(SIG_BLOCK, &interrupt, nullptr), 0);
    ASSERT_EQ(::raise(SIGINT), 0); // held back by the mask

    ASSERT_TRUE(TerminationSignals::installEarly());
    ASSERT_EQ(::raise(SIGTERM), 0);

    TerminationSignals watcher;
    ASSERT_TRUE(watcher.isInstalled());
    QSignalSpy spy(&watcher, &TerminationSignals::terminationRequested);
    ASSERT_TRUE(QM_PUMP_UNTIL(spy.count() >= 2));
    QList<int> received{spy.at(0).at(0).toInt(), spy.at(1).at(0).toInt()};
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (QList<int>{SIGINT, SIGTERM}));
}

} // namespace
} // namespace qm
