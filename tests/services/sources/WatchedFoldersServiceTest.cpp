// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/WatchedFoldersService.h"

#include "support/EventLoop.h"
#include "support/Gate.h"
#include "support/WatchedThread.h"
#include "support/fakes/FakeProductHealthControl.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace qm {
namespace {

using namespace std::chrono_literals;

class WatchedFoldersServiceTest : public ::testing::Test {
protected:
    WatchedFoldersServiceTest()
    {
        m_service.media = [this](const QString& path) {
            m_gate.pass();
            std::lock_guard lock(m_mutex);
            m_transcribed << QFileInfo(path).fileName();
            return true;
        };
    }

    void put(const QString& name, const QByteArray& bytes = "audio bytes")
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QStringList transcribed()
    {
        std::lock_guard lock(m_mutex);
        return m_transcribed;
    }

    // Runs the events for a while: for what must not happen within the checks' span.
    static void pumpFor(std::chrono::milliseconds span)
    {
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(test::pumpUntil([&] { return timer.elapsed() >= span.count(); }));
    }

    QTemporaryDir m_dir;
    test::Gate m_gate{test::Gate::State::open};
    test::FakeTranscriptionControl m_service;
    std::mutex m_mutex;
    QStringList m_transcribed;
    WatchedFoldersService m_watched{10ms};
};

TEST_F(WatchedFoldersServiceTest, OnlyNewMediaThatSettledIsTranscribed)
{
    put(QStringLiteral("before.mp3"));
    put(QStringLiteral(".hidden.wav"));
    m_watched.attach(m_service);
    m_watched.start(m_dir.path());
    EXPECT_TRUE(m_watched.isWatching());
    EXPECT_EQ(m_watched.lastActivity(), QStringLiteral("Watching ") + QFileInfo(m_dir.path()).fileName());

    put(QStringLiteral("A.MP3"));
    put(QStringLiteral("notes.txt"));
    put(QStringLiteral("empty.m4a"), QByteArray());
    ASSERT_TRUE(QM_PUMP_UNTIL(transcribed().size() == 1));
    // A touch of the folder makes it scan again: nothing already there is new.
    put(QStringLiteral("before.mp3"), "changed");
    put(QStringLiteral("notes.txt"), "changed too");
    // 40 checks of 10 ms give the empty file up.
    pumpFor(600ms);
    EXPECT_EQ(transcribed(), QStringList{QStringLiteral("A.MP3")});
    EXPECT_EQ(m_watched.lastActivity(), QStringLiteral("Transcribing A.MP3…"));
}

TEST_F(WatchedFoldersServiceTest, AFileStillBeingCopiedWaitsUntilItsSizeHolds)
{
    m_watched.attach(m_service);
    m_watched.start(m_dir.path());
    QFile copy(m_dir.filePath(QStringLiteral("slow.flac")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // Some bytes every 2 ms: no three checks 10 ms apart see one size.
    QTimer grow;
    grow.setTimerType(Qt::PreciseTimer);
    int writes = 0;
    QObject::connect(&grow, &QTimer::timeout, [&] {
        copy.write("more bytes");
        copy.flush();
        ++writes;
    });
    grow.start(2);
    ASSERT_TRUE(QM_PUMP_UNTIL(writes >= 60));
    grow.stop();
    EXPECT_TRUE(m_watched.queuedFiles().isEmpty());
    EXPECT_TRUE(transcribed().isEmpty());
    copy.close();
    ASSERT_TRUE(QM_PUMP_UNTIL(transcribed().size() == 1));
    EXPECT_EQ(transcribed().front(), QStringLiteral("slow.flac"));
}

TEST_F(WatchedFoldersServiceTest, EachFileEndsInOneProductHealthReport)
{
    test::FakeProductHealthControl health;
    std::atomic<bool> jobFailed = true; // stale from an earlier job: cleared before each file
    m_service.media = [&](const QString& path) {
        const bool fails = path.endsWith(QStringLiteral("bad.wav"));
        jobFailed = fails;
        return !fails;
    };
    m_watched.attach(m_service, {[&health] { return &health; }, [&] { jobFailed = false; },
                                 [&] { return jobFailed.load(); }});
    m_watched.start(m_dir.path());
    put(QStringLiteral("good.wav"));
    ASSERT_TRUE(QM_PUMP_UNTIL(health.succeeded.size() == 1));
    put(QStringLiteral("bad.wav"));
    ASSERT_TRUE(QM_PUMP_UNTIL(health.failures.size() == 1));
    EXPECT_EQ(health.succeeded, QList<FeedbackContext>{FeedbackContext::transcription});
    EXPECT_EQ(health.failures.front(), std::make_pair(FeedbackContext::transcription, FeedbackErrorCode::engineFailed));
}

// The service's going waits for the file being transcribed, whose end then
// reaches nobody: no report, no next file.
TEST_F(WatchedFoldersServiceTest, GoingAwayWaitsForTheRunningFileAndHandsItsEndToNobody)
{
    test::FakeProductHealthControl health;
    auto watched = std::make_unique<WatchedFoldersService>(10ms);
    watched->attach(m_service, {[&health] { return &health; }, {}, {}});
    m_gate.close();
    watched->start(m_dir.path());
    put(QStringLiteral("one.wav"));
    put(QStringLiteral("two.wav"));
    ASSERT_TRUE(QM_PUMP_UNTIL(m_gate.held() == 1 && watched->queuedFiles().size() == 1));
    // The file's end comes only once the going waits for it.
    test::WatchedThread going;
    going.markCurrent();
    std::thread opener([this, &going] {
        EXPECT_TRUE(going.awaitWaiting());
        m_gate.open();
    });
    watched.reset();
    EXPECT_EQ(transcribed().size(), 1) << "the going waited for the running file";
    opener.join();
    pumpFor(100ms);
    EXPECT_EQ(transcribed().size(), 1);
    EXPECT_TRUE(health.succeeded.isEmpty());
}

TEST_F(WatchedFoldersServiceTest, AFolderThatCannotBeOpenedIsSaid)
{
    m_watched.start(QStringLiteral("/nope"));
    EXPECT_FALSE(m_watched.isWatching());
    EXPECT_EQ(m_watched.lastActivity(), QStringLiteral("Can't open folder: /nope"));
}

TEST_F(WatchedFoldersServiceTest, WaitingFilesOutliveARestartOfTheSameFolder)
{
    m_gate.close();
    m_watched.attach(m_service);
    m_watched.start(m_dir.path());
    put(QStringLiteral("one.wav"));
    ASSERT_TRUE(QM_PUMP_UNTIL(m_gate.held() == 1));
    put(QStringLiteral("two.wav"));
    ASSERT_TRUE(QM_PUMP_UNTIL(m_watched.queuedFiles().size() == 1));

    // The settings pane restarts the watch on every change.
    m_watched.stop();
    m_watched.start(m_dir.path());
    m_gate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(transcribed().size() == 2));
    EXPECT_EQ(transcribed(), (QStringList{QStringLiteral("one.wav"), QStringLiteral("two.wav")}));
}

TEST_F(WatchedFoldersServiceTest, FilesWaitForTheServiceInsteadOfBeingDropped)
{
    m_watched.start(m_dir.path());
    put(QStringLiteral("early.ogg"));
    ASSERT_TRUE(QM_PUMP_UNTIL(m_watched.queuedFiles().size() == 1));
    m_watched.attach(m_service);
    ASSERT_TRUE(QM_PUMP_UNTIL(transcribed().size() == 1));
    EXPECT_EQ(transcribed().front(), QStringLiteral("early.ogg"));
}

TEST_F(WatchedFoldersServiceTest, AnotherFolderDropsTheOldFoldersWaitingFiles)
{
    QTemporaryDir other;
    m_watched.start(m_dir.path());
    put(QStringLiteral("old.wav"));
    ASSERT_TRUE(QM_PUMP_UNTIL(m_watched.queuedFiles().size() == 1));
    m_watched.start(other.path());
    m_watched.attach(m_service);
    test::drainMainThread();
    EXPECT_TRUE(m_watched.queuedFiles().isEmpty());
    EXPECT_TRUE(transcribed().isEmpty());
}

} // namespace
} // namespace qm
