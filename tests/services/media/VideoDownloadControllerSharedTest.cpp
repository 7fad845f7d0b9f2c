// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/VideoDownloadController.h"

#include "base/Clock.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/FakeHelper.h"
#include "services/MediaFixtures.h"
#include "services/ScriptedVideoWork.h"
#include "services/media/VideoDownload.h"
#include "services/view/DownloadOptionsSheetModel.h"
#include "services/view/DownloadedResultCardModel.h"
#include "support/SettlingClock.h"
#include "support/fakes/FakeFileManager.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

using MediaDownloader::VideoFormat;
using Outcome = VideoDownloadOutcome;

// The application's one controller, as the main window and the assistant
// reach it, made over the real media work with the pinned fake helper; only
// the Downloads folder, the file manager and the clock are the test's. Both
// tests may run in one process, so the controller and what it holds are made
// once.
class SharedVideoDownloadControllerTest : public ::testing::Test {
protected:
    // The fake objects are made before the shared controller is first asked for, and its
    // environment then points at them. The check on s_helper keeps a second call, as when the
    // tests are repeated in one process, from replacing objects the controller already uses.
    static void SetUpTestSuite()
    {
        if (s_helper)
            return;
        s_helper = new test::FakeHelper;
        s_folders = new test::ScriptedVideoWork;
        s_files = new FakeFileManager;
        s_clock = new test::SettlingClock;
        test::VideoFixture picture;
        // The picture track lasts 1.5 s and the sound track 1.0 s. They lie in the fake helper's
        // tracks folder under the names 137.mp4 and 140.m4a, as two separate files that the
        // download has to join.
        test::writeMediaFixture(QDir(s_helper->tracksFolder()).filePath(QStringLiteral("137.mp4")), "mp4", picture,
                                std::nullopt, 1.5);
        test::writeMediaFixture(QDir(s_helper->tracksFolder()).filePath(QStringLiteral("140.m4a")), "ipod",
                                std::nullopt, test::AudioFixture{}, 1.0);

        VideoDownloadController::Environment environment;
        // Only the download step is replaced; the probe stays as the environment makes it. The
        // lambda needs no captures because it reads static members, and it builds a new saver for
        // each call. The recorder it passes drops every event.
        environment.work.download = [](const QUrl& url, const VideoFormat& format,
                                       const ChildProcessRunner::StartCallback& onStart,
                                       const MediaDownloader::ProgressCallback& progress) {
            const MediaDownloader::VideoDownload saver(
                {s_folders->downloads, &LocalComputeCoordinator::shared(), s_files, [](auto&&...) {}, s_clock});
            return saver.downloadVideo(url, format, {}, onStart, progress);
        };
        environment.fileManager = s_files;
        environment.clock = s_clock;
        environment.downloadsFolder = s_folders->downloads;
        VideoDownloadController::setSharedEnvironment(std::move(environment));
    }

    static VideoDownloadController& controller() { return VideoDownloadController::shared(); }

    // The last part of the path selects how the fake helper behaves, so a test picks its scenario
    // by this word alone.
    static QUrl link(const char* action)
    {
        return QUrl(QStringLiteral("https://video.example.org/") + QString::fromLatin1(action));
    }

    // Probes the link and picks the best video on the options sheet.
    static std::optional<VideoFormat> probeAndPickBest(const QUrl& url)
    {
        // The probe's callback writes to these locals by reference, and the pump below keeps them
        // alive until it has run. Without a pick the result is nullopt, which the callers check
        // with ASSERT before using it.
        std::optional<VideoFormat> chosen;
        bool probed = false;
        controller().probeFormats(url, [&](Outcome outcome, const QList<VideoFormat>& formats) {
            probed = true;
            EXPECT_EQ(outcome, Outcome::done);
            DownloadOptionsSheetModel sheet(controller().pendingTitle(), formats,
                                            [&](const VideoFormat& format) { chosen = format; }, {});
            // The second hyphen is a minus sign: the id joins the kind and the height -1, the
            // value used for the best available video.
            sheet.pick(QStringLiteral("video--1"));
        });
        EXPECT_TRUE(QM_PUMP_UNTIL(probed));
        return chosen;
    }

    // These are plain pointers that are not deleted, because the shared controller holds on to
    // them beyond the end of a test and of the suite.
    static inline test::FakeHelper* s_helper = nullptr;
    static inline test::ScriptedVideoWork* s_folders = nullptr;
    static inline FakeFileManager* s_files = nullptr;
    static inline test::SettlingClock* s_clock = nullptr;
};

TEST_F(SharedVideoDownloadControllerTest, ASavedLinkShowsItsCardRevealsOnceAndDeletesOnlyAnUnchangedFile)
{
    const std::optional<VideoFormat> chosen = probeAndPickBest(link("clip"));
    ASSERT_TRUE(chosen) << "the sheet offered the best video";
    // The file manager is shared by the suite and its list of calls keeps growing, so the reveal
    // is checked against the calls made after this point.
    const int revealsBefore = static_cast<int>(s_files->calls().size());

    std::optional<Outcome> outcome;
    controller().download(link("clip"), *chosen, [&](Outcome ended) { outcome = ended; });
    // The longer wait leaves room for the helper run and the real joining of the tracks.
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value(), std::chrono::seconds(30)));
    ASSERT_EQ(*outcome, Outcome::done) << controller().statusNote().toStdString();
    const QString saved = controller().lastSavedFile();

    DownloadedResultCardModel card(controller(), s_files);
    EXPECT_TRUE(card.visible());
    EXPECT_TRUE(card.canDelete());
    EXPECT_EQ(card.fileName(), QStringLiteral("Clip [abc].mp4"));
    EXPECT_EQ(s_files->calls().mid(revealsBefore), QStringList{QStringLiteral("reveal ") + saved});

    // "Saved to Downloads" goes after ten seconds, not before.
    EXPECT_EQ(controller().statusNote(), QStringLiteral("Saved to Downloads"));
    // The note's timer has to be asleep on the clock before time is moved. If the clock went
    // forward first, the ten seconds would be counted from the later time and the note would
    // outlast both steps.
    ASSERT_TRUE(s_clock->waitForSleepers(1));
    s_clock->advance(std::chrono::seconds(9));
    // Running what is queued on the main thread gives a note cleared too early the chance to show
    // itself; without it the next check could pass merely because nothing had run yet.
    test::drainMainThread();
    EXPECT_EQ(controller().statusNote(), QStringLiteral("Saved to Downloads"));
    s_clock->advance(std::chrono::seconds(1));
    EXPECT_TRUE(QM_PUMP_UNTIL(controller().statusNote().isEmpty()));

    controller().deleteResult();
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_TRUE(controller().canUndoResultDeletion());
    EXPECT_FALSE(card.canDelete());
    // The restored file has to count as unchanged again: delete is offered once more, so the
    // refusal further down comes from the edit and not from the undo.
    controller().undoResultDeletion();
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(card.canDelete());

    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Six bytes more are enough for the file to differ from the one that was saved, and the delete
    // is then refused with the file left in place.
    file.write("edited");
    file.close();
    controller().deleteResult();
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(controller().resultDeletionError(),
              QStringLiteral("The downloaded file could not be deleted. It may have changed or moved; check it in the "
                             "file manager."));
}

TEST_F(SharedVideoDownloadControllerTest, ACancelLeavesNothingBehindAndCallsWhileBusyChangeNothing)
{
    const std::optional<VideoFormat> chosen = probeAndPickBest(link("sleeplater"));
    ASSERT_TRUE(chosen);
    std::optional<Outcome> outcome;
    controller().download(link("sleeplater"), *chosen, [&](Outcome ended) { outcome = ended; });
    // The cancel is meant to reach a running helper, so the test waits until the controller holds
    // one.
    ASSERT_TRUE(QM_PUMP_UNTIL(controller().hasRunningHelper()));
    const QString note = controller().statusNote();

    std::optional<Outcome> busyProbe;
    controller().probeFormats(link("clip"), [&](Outcome ended, const QList<VideoFormat>&) { busyProbe = ended; });
    std::optional<Outcome> busyDownload;
    controller().download(link("clip"), *chosen, [&](Outcome ended) { busyDownload = ended; });
    // No events are pumped between the calls and these checks, so a busy answer has to arrive
    // within the call itself.
    EXPECT_EQ(busyProbe, Outcome::busy);
    EXPECT_EQ(busyDownload, Outcome::busy);
    EXPECT_EQ(controller().statusNote(), note);
    EXPECT_FALSE(controller().isError());

    controller().cancel();
    // Unlike the busy answers, the cancelled outcome comes later through the event loop. Status,
    // card and helper are looked at after it, when the run has been wound up.
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    EXPECT_EQ(*outcome, Outcome::cancelled);
    EXPECT_EQ(controller().statusNote(), QString());
    EXPECT_FALSE(controller().isError());
    EXPECT_FALSE(controller().showsResultCard());
    EXPECT_FALSE(controller().hasRunningHelper());
}

} // namespace
} // namespace qm
