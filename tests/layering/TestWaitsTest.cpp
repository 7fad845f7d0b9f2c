// SPDX-License-Identifier: GPL-3.0-or-later
#include "layering/CodeOnly.h"
#include "layering/CppSources.h"
#include "support/TestPaths.h"
#include "support/EventLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace qm::test {
namespace {

// The lines (1-based) of a C++ text that sleep or wait out a fixed time, or
// wait through QTest's own loop, which says nothing of what it waited for.
QList<int> fixedWaitLines(const QString& source)
{
    static const QRegularExpression call(
        QStringLiteral(R"(\b(sleep|msleep|usleep|nanosleep|qSleep|qWait|qWaitFor|sleep_for|sleep_until)\s*\()"));
    return codeLinesMatching(source, call);
}

TEST(TestWaits, TheCheckFindsFixedWaitsInCodeOnly)
{
    const struct {
        const char* line;
        bool flagged;
    } cases[] = {
        {"    QTest::qWait(50);", true},
        {"    QThread::msleep(20);", true},
        {"    QThread::sleep(1);", true},
        {"    QTest::qSleep(10);", true},
        {"    ::usleep(1000);", true},
        {"    std::this_thread::sleep_for(5ms);", true},
        {"    std::this_thread::sleep_until(deadline);", true},
        {"    const int limit = 10'000; std::this_thread::sleep_for (limit);", true},
        {"    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }));", true},
        {"    ASSERT_TRUE(QM_PUMP_UNTIL(done));", false},
        {"    clock.sleepUntil(deadline, token);", false},
        {"    cancellableSleep(1s, token, clock);", false},
        {"    dependencies.sleep = fakeSleep;", false},
        {"    scripts.write(\"slow\", \"#!/bin/sh\\nexec sleep 30\\n\");", false},
        {"    helper.write(R\"(time.sleep(60))\");", false},
        {"    helper.write(R\"py(time.sleep(60))py\");", false},
        {"    char quote = '\"'; // sleep(1) in a comment", false},
        {"    /* QTest::qWait(100); */ int waited = 0;", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString source = QStringLiteral("void f()\n{\n%1\n}\n").arg(QString::fromUtf8(c.line));
        EXPECT_EQ(fixedWaitLines(source), c.flagged ? QList<int>{3} : QList<int>{});
    }
}

// A test waits for the condition it expects (tests/support/EventLoop.h, a
// signal, a gate the test opens) or moves a ManualClock; it never sleeps for a
// while and hopes the outcome is there by then. A fake child process's own
// script may sleep: it stands in for a slow program, not for a wait.
TEST(TestWaits, NoTestSourceWaitsOutAFixedTime)
{
    QStringList offenders;
    int files = 0;
    const QStringList unreadable = eachCppSource(QStringLiteral("tests"), [&](const QString& path, const QString& text) {
        ++files;
        for (int line : fixedWaitLines(text))
            offenders << QStringLiteral("%1:%2").arg(path).arg(line);
    });
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    EXPECT_GT(files, 100);
    EXPECT_THAT(offenders, ::testing::IsEmpty());
}

} // namespace
} // namespace qm::test
