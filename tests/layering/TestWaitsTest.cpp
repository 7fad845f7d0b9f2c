// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestPaths.h"
#include "support/EventLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace qm::test {
namespace {

// The code of a C++ text without its comments, string literals and character
// literals, each replaced by spaces so line numbers stay. A script a test
// writes for a fake child process ("exec sleep 30") is text, not a call.
QString codeOnly(const QString& source)
{
    QString code = source;
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to && i < code.size(); ++i) {
            if (code[i] != u'\n')
                code[i] = u' ';
        }
    };
    static const QRegularExpression rawStart(QStringLiteral(R"re(R"([^(\s]{0,16})\()re"));
    qsizetype i = 0;
    while (i < code.size()) {
        const QChar c = code[i];
        const QChar next = i + 1 < code.size() ? code[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            const qsizetype end = code.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? code.size() : end;
            blank(i, stop);
            i = stop;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? code.size() : end + 2;
            blank(i, stop);
            i = stop;
        } else if (const auto raw = c == u'R' ? rawStart.match(code, i, QRegularExpression::NormalMatch,
                                                               QRegularExpression::AnchorAtOffsetMatchOption)
                                              : QRegularExpressionMatch();
                   raw.hasMatch()) {
            const QString close = u')' + raw.captured(1) + u'"';
            const qsizetype end = code.indexOf(close, raw.capturedEnd());
            const qsizetype stop = end < 0 ? code.size() : end + close.size();
            blank(i, stop);
            i = stop;
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && code[i - 1].isLetterOrNumber()))) {
            // A quote after a letter or digit is a digit separator (10'000);
            // a prefixed literal (u"", L'') starts at its quote all the same.
            qsizetype j = i + 1;
            while (j < code.size() && code[j] != c && code[j] != u'\n')
                j += code[j] == u'\\' ? 2 : 1;
            blank(i, j + 1);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return code;
}

// The lines (1-based) of a C++ text that sleep or wait out a fixed time, or
// wait through QTest's own loop, which says nothing of what it waited for.
QList<int> fixedWaitLines(const QString& source)
{
    static const QRegularExpression call(
        QStringLiteral(R"(\b(sleep|msleep|usleep|nanosleep|qSleep|qWait|qWaitFor|sleep_for|sleep_until)\s*\()"));
    QList<int> lines;
    const QStringList text = codeOnly(source).split(u'\n');
    for (int i = 0; i < text.size(); ++i) {
        if (call.match(text[i]).hasMatch())
            lines << i + 1;
    }
    return lines;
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
    QDirIterator it(sourceDirectory() + QStringLiteral("/tests"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        for (int line : fixedWaitLines(QString::fromUtf8(file.readAll())))
            offenders << QStringLiteral("%1:%2").arg(path.mid(sourceDirectory().size() + 1)).arg(line);
    }
    EXPECT_GT(files, 100);
    EXPECT_THAT(offenders, ::testing::IsEmpty());
}

} // namespace
} // namespace qm::test
