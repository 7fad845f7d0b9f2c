// SPDX-License-Identifier: GPL-3.0-or-later
// Long work in the application runs on a pool its owner holds (base/WorkPool),
// which stops it on quit and delivers only to an owner that lives: never on
// Qt's global pool, whose threads also draw the window, and never on a thread
// let go with detach(), which outlives whatever it touches. A fixture table
// shows what the check counts as such a start.
#include "layering/CodeOnly.h"
#include "layering/CppSources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace qm::test {
namespace {

// The lines (1-based) of a C++ text that start work on Qt's global pool or let
// a thread go.
QList<int> unownedStartLines(const QString& source)
{
    static const QRegularExpression start(QStringLiteral(
        R"(QThreadPool\s*::\s*globalInstance\s*\(|QtConcurrent\s*::\s*run\s*\(|\.\s*detach\s*\(\s*\))"));
    return codeLinesMatching(source, start);
}

TEST(WorkThreads, TheCheckFindsUnownedStartsInCodeOnly)
{
    const struct {
        const char* line;
        bool flagged;
    } cases[] = {
        {"    QThreadPool::globalInstance()->start([] {});", true},
        {"    QThreadPool :: globalInstance ()->start(job);", true},
        {"    auto future = QtConcurrent::run([] { return 1; });", true},
        {"    std::thread([this] { work(); }).detach();", true},
        {"    }).detach();", true},
        {"    m_thread.detach ( );", true},
        {"    m_pool.start(this, [](std::stop_token) {}, [] {});", false},
        {"    std::jthread worker([](std::stop_token) {});", false},
        {"    QThreadPool pool; pool.start(job);", false},
        {"    // std::thread(run).detach() would outlive the store", false},
        {"    log(\"QThreadPool::globalInstance() is not used\");", false},
        {"    detachFromParent();", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString source = QStringLiteral("void f()\n{\n%1\n}\n").arg(QString::fromUtf8(c.line));
        EXPECT_EQ(unownedStartLines(source), c.flagged ? QList<int>{3} : QList<int>{});
    }
}

// The starts that stay, each with why: the file and how many lines in it.
const QMap<QString, int>& allowed()
{
    static const QMap<QString, int> files{
        // A queue destroyed on its own thread (its last owner let go inside
        // one of its items) cannot join itself; the thread has been told to
        // stop, touches only the shared state and ends with the current item.
        {QStringLiteral("src/base/SerialWorkQueue.cpp"), 1},
        // The log's writer serves threads that log during static destruction,
        // after any owner could join it; exit waits for it only through the
        // bounded drains, so a stalled disk cannot hang the exit.
        {QStringLiteral("src/core/QuillmarshLog.cpp"), 1},
    };
    return files;
}

TEST(WorkThreads, NoSourceStartsLongWorkOnTheGlobalPoolOrALetGoThread)
{
    QStringList offenders;
    int files = 0;
    const QStringList unreadable = eachCppSource(QStringLiteral("src"), [&](const QString& path, const QString& text) {
        ++files;
        const QList<int> lines = unownedStartLines(text);
        if (lines.isEmpty() || allowed().value(path) == lines.size())
            return;
        for (int line : lines)
            offenders << QStringLiteral("%1:%2").arg(path).arg(line);
    });
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    EXPECT_GT(files, 100);
    EXPECT_THAT(offenders, ::testing::IsEmpty());
}

} // namespace
} // namespace qm::test
