// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SettingsWatch.h"

#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace qm {
namespace {

// Checks that writes to a watched key come out as a changed signal on the main thread, whichever
// thread wrote them. The tests write to an in-memory store, directly or from a joined std::thread,
// then run the event loop so that a pending announcement can arrive.
TEST(SettingsWatch, AWatchedKeyWrittenOnAnyThreadIsAnnouncedOnTheMainThread)
{
    InMemoryUserDefaults defaults;
    SettingsWatch watch(defaults, {u"ui.showModelNames"_qs});
    QThread* announcedOn = nullptr;
    int announcements = 0;
    QObject::connect(&watch, &SettingsWatch::changed, [&] {
        ++announcements;
        announcedOn = QThread::currentThread();
    });

    defaults.setString(u"ui.theme"_qs, u"light"_qs);
    test::drainMainThread();
    EXPECT_EQ(announcements, 0);

    defaults.setBoolean(u"ui.showModelNames"_qs, true);
    // Nothing is pumped here: a write on the main thread must be announced before setBoolean
    // returns.
    EXPECT_EQ(announcements, 1);

    std::thread([&] { defaults.setBoolean(u"ui.showModelNames"_qs, false); }).join();
    ASSERT_TRUE(QM_PUMP_UNTIL(announcements == 2));
    EXPECT_EQ(announcedOn, QCoreApplication::instance()->thread());
}

TEST(SettingsWatch, AChangeArrivingAfterTheWatchIsGoneIsDropped)
{
    InMemoryUserDefaults defaults;
    int announcements = 0;
    {
        SettingsWatch watch(defaults, {});
        QObject::connect(&watch, &SettingsWatch::changed, [&] { ++announcements; });
        // The write is finished by join(), but the watch is destroyed at the end of this scope
        // before the event loop runs again.
        std::thread([&] { defaults.setBoolean(u"any.key"_qs, true); }).join();
    }
    test::drainMainThread();
    EXPECT_EQ(announcements, 0);
}

} // namespace
} // namespace qm
