// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/VideoDownloadController.h"

#include "base/Clock.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/FakeHelper.h"
#include "services/MediaFixtures.h"
#include "services/ScriptedVideoWork.h"
#include "services/media/UserMessageError.h"
#include "services/media/VideoDownload.h"
#include "services/view/DownloadOptionsSheetModel.h"
#include "services/view/DownloadedResultCardModel.h"
#include "support/SettlingClock.h"
#include "support/fakes/FakeFileManager.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qm {
namespace {

using MediaDownloader::VideoFormat;
using Outcome = VideoDownloadOutcome;

const QUrl link(QStringLiteral("https://video.example.org/clip"));
// The height -1 asks for the best video there is. Tests pass this format straight to a download,
// without a probe first.
const VideoFormat best{-1, QStringLiteral("Best available"), VideoFormat::Kind::video, std::nullopt};

// A controller over scripted media work, a recording file manager and a
// manual clock.
class VideoDownloadControllerTest : public ::testing::Test {
protected:
    // Starts a download and returns when its outcome is known. Tests that have to act while a
    // download runs call the controller themselves instead.
    Outcome download() { return test::downloadAndWait(*m_controller); }
    QString saved() const { return m_work.saved(); }

    test::ScriptedVideoWork m_work;
    FakeFileManager m_files;
    test::SettlingClock m_clock;
    // The controller is declared last because its environment points at the work, the files and
    // the clock above it. It is therefore built after them and destroyed before them, while a
    // download may still be using them.
    std::unique_ptr<VideoDownloadController> m_controller
        = std::make_unique<VideoDownloadController>(m_work.environment(&m_files, &m_clock));
};

TEST_F(VideoDownloadControllerTest, ProbeThenDownloadShowsTheSavedCardAndRevealsTheFileOnce)
{
    std::optional<Outcome> probed;
    QList<VideoFormat> formats;
    m_controller->probeFormats(link, [&](Outcome outcome, const QList<VideoFormat>& offered) {
        probed = outcome;
        formats = offered;
    });
    // Nothing has been pumped yet, so the working state and the note have to be set by the call
    // itself, before the probe answers.
    EXPECT_TRUE(m_controller->isWorking());
    EXPECT_EQ(m_controller->statusNote(), QStringLiteral("Checking what this link offers…"));
    ASSERT_TRUE(QM_PUMP_UNTIL(probed.has_value()));
    EXPECT_EQ(*probed, Outcome::done);
    EXPECT_EQ(formats.size(), 2);
    EXPECT_EQ(m_controller->pendingTitle(), QStringLiteral("Clip"));
    // The probe clears its note when it ends, so the notes seen from here on belong to the
    // download.
    EXPECT_EQ(m_controller->statusNote(), QString());

    // The spy starts after the probe, so its count covers the signals of the download alone.
    QSignalSpy changes(m_controller.get(), &VideoDownloadController::changed);
    EXPECT_EQ(download(), Outcome::done);
    EXPECT_GT(changes.count(), 0);
    EXPECT_FALSE(m_controller->isWorking());
    EXPECT_FALSE(m_controller->isError());
    EXPECT_EQ(m_controller->statusNote(), QStringLiteral("Saved to Downloads"));
    EXPECT_TRUE(m_controller->showsResultCard());
    EXPECT_TRUE(m_controller->canDeleteResult());
    EXPECT_EQ(m_controller->resultFileName(), QStringLiteral("Clip.mp4"));
    // The whole list is compared: a second reveal, or any other call to the file manager, would
    // fail here.
    EXPECT_EQ(m_files.calls(), QStringList{QStringLiteral("reveal ") + saved()});

    // The note goes after ten seconds, not before.
    ASSERT_TRUE(m_clock.waitForSleepers(1));
    m_clock.advance(std::chrono::seconds(9));
    // The queue is emptied before the note is read, so that a timer firing at nine seconds would
    // already have cleared it.
    test::drainMainThread();
    EXPECT_EQ(m_controller->statusNote(), QStringLiteral("Saved to Downloads"));
    m_clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(QM_PUMP_UNTIL(m_controller->statusNote().isEmpty()));
}

// After a delete the card stays, as the place where undo is offered. Delete and undo take turns:
// at each step one of them is possible and the other is not, and the undo leaves no error text
// behind.
TEST_F(VideoDownloadControllerTest, DeleteThenUndoRestoresTheFileAndOffersDeleteAgain)
{
    ASSERT_EQ(download(), Outcome::done);
    m_controller->deleteResult();
    EXPECT_FALSE(QFile::exists(saved()));
    EXPECT_TRUE(m_controller->showsResultCard());
    EXPECT_EQ(m_controller->resultFileName(), QStringLiteral("Clip.mp4")) << "named from the receipt";
    EXPECT_FALSE(m_controller->canDeleteResult());
    EXPECT_TRUE(m_controller->canUndoResultDeletion());

    m_controller->undoResultDeletion();
    EXPECT_TRUE(QFile::exists(saved()));
    EXPECT_TRUE(m_controller->canDeleteResult());
    EXPECT_FALSE(m_controller->canUndoResultDeletion());
    EXPECT_EQ(m_controller->resultDeletionError(), QString());
}

TEST_F(VideoDownloadControllerTest, AChangedFileIsNotDeleted)
{
    ASSERT_EQ(download(), Outcome::done);
    QFile file(saved());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The file was saved without these bytes, so it no longer matches what the controller
    // remembers. The refusal sets the error text but keeps the card and its delete, so the user
    // can try again.
    file.write("edited");
    file.close();
    m_controller->deleteResult();
    EXPECT_TRUE(QFile::exists(saved()));
    EXPECT_EQ(m_controller->resultDeletionError(),
              QStringLiteral("The downloaded file could not be deleted. It may have changed or moved; check it in the "
                             "file manager."));
    EXPECT_TRUE(m_controller->canDeleteResult()) << "nothing else changed";
}

TEST_F(VideoDownloadControllerTest, ACancelLeavesNoStatusNoErrorAndNoCardAndCallsWhileBusyChangeNothing)
{
    // The first download finishes and puts up a card, so the missing card at the end shows that
    // the second start or its cancel took it away, not that there had been none.
    ASSERT_EQ(download(), Outcome::done);
    // Holds the scripted download open with its helper running, which gives the test time to make
    // the busy calls and to cancel.
    m_work.hold = true;
    std::optional<Outcome> outcome;
    m_controller->download(link, best, [&](Outcome ended) { outcome = ended; });
    ASSERT_TRUE(QM_PUMP_UNTIL(m_controller->hasRunningHelper()));
    const QString note = m_controller->statusNote();

    std::optional<Outcome> busyProbe;
    m_controller->probeFormats(link, [&](Outcome ended, const QList<VideoFormat>&) { busyProbe = ended; });
    std::optional<Outcome> busyDownload;
    m_controller->download(link, best, [&](Outcome ended) { busyDownload = ended; });
    // Both answers are read without pumping events: a call made while the controller works is
    // turned down on the spot. The note, the working state and the error flag stay those of the
    // running download.
    EXPECT_EQ(busyProbe, Outcome::busy);
    EXPECT_EQ(busyDownload, Outcome::busy);
    EXPECT_TRUE(m_controller->isWorking());
    EXPECT_EQ(m_controller->statusNote(), note);
    EXPECT_FALSE(m_controller->isError());

    m_controller->cancel();
    // The cancelled outcome needs the event loop, so it is awaited before the state is checked. A
    // cancel counts as no error and leaves an empty note rather than a message.
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    EXPECT_EQ(*outcome, Outcome::cancelled);
    EXPECT_EQ(m_controller->statusNote(), QString());
    EXPECT_FALSE(m_controller->isError());
    EXPECT_FALSE(m_controller->showsResultCard());
    EXPECT_FALSE(m_controller->hasRunningHelper());
}

TEST_F(VideoDownloadControllerTest, AFailedDownloadSaysSoPlainlyAndShowsNoCard)
{
    // An earlier success is needed here; without it a card left over from a previous download
    // could not be noticed.
    ASSERT_EQ(download(), Outcome::done);
    m_work.fail = true;
    EXPECT_EQ(download(), Outcome::failed);
    EXPECT_TRUE(m_controller->isError());
    EXPECT_EQ(m_controller->statusNote(), QStringLiteral("The video could not be downloaded. Try another format or link."));
    EXPECT_FALSE(m_controller->showsResultCard()) << "the start cleared the earlier result";
    EXPECT_FALSE(m_controller->isWorking());
}

// A failed probe or download reads as its cause: the one its error carries
// whatever its words, or the one the helper's words name, read where they are
// caught; words that name none give the step's own advice.
TEST_F(VideoDownloadControllerTest, AFailureReadsAsItsCauseInEveryLanguage)
{
    // Runs a probe whose work calls the given function, which throws, and returns the note the
    // user then sees. The checks inside are EXPECT because ASSERT returns without a value, which a
    // lambda that returns a string cannot do.
    const auto probeNote = [this](std::function<void()> fail) {
        m_work.failWith = std::move(fail);
        std::optional<Outcome> outcome;
        m_controller->probeFormats(link, [&](Outcome ended, const QList<VideoFormat>&) { outcome = ended; });
        EXPECT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
        EXPECT_EQ(outcome, Outcome::failed);
        return m_controller->statusNote();
    };
    const auto downloadNote = [this](std::function<void()> fail) {
        m_work.failWith = std::move(fail);
        EXPECT_EQ(download(), Outcome::failed);
        EXPECT_TRUE(m_controller->isError());
        return m_controller->statusNote();
    };
    // Both steps go through the same causes. The advice is the English text, which is also the key
    // that localized() looks up, so one table serves each language.
    const struct {
        const char* name;
        std::function<QString(std::function<void()>)> noteWhen;
        const char* advice;
    } steps[] = {
        {"probe", probeNote, "This link could not be checked. Verify the address and try again."},
        {"download", downloadNote, "The video could not be downloaded. Try another format or link."},
    };
    for (const char* language : test::interfaceLanguages) {
        // The language is set for one turn of the outer loop. Both the note and the expected
        // sentence are made within it, so the two are in the same language.
        const test::InterfaceLanguageScope scope(language);
        for (const auto& step : steps) {
            for (const FailureCause cause : allFailureCauses()) {
                SCOPED_TRACE(std::string(language) + " · " + step.name + " · " + failureCauseKey(cause).toStdString());
                // The words are the same for each cause and name none of them, so the sentence can
                // come only from the cause carried by the error.
                EXPECT_EQ(step.noteWhen([cause] { throw UserMessageError(u"the helper ended early"_qs, cause); }),
                          localized(failureCauseKey(cause)));
            }
            for (const test::FailureCauseCase& c : test::failureCauseCases()) {
                SCOPED_TRACE(std::string(language) + " · " + step.name + " · " + c.name);
                const QString words = c.written(true);
                // Here the error carries words alone, and the cause has to be read out of them.
                // The lambda takes a copy of the text, so it does not depend on the loop's
                // variable when the work throws.
                EXPECT_EQ(step.noteWhen([words] { throw MediaDownloader::DownloadError(words); }), c.sentence());
            }
            SCOPED_TRACE(std::string(language) + " · " + step.name + " · no cause");
            // This message fits none of the causes, so the note falls back to the step's advice,
            // and the raw text with its tool name and status number is not shown.
            EXPECT_EQ(step.noteWhen([] { throw std::runtime_error("ffmpeg exited with status 1"); }),
                      localized(QString::fromUtf8(step.advice)));
        }
    }
}

TEST_F(VideoDownloadControllerTest, ProgressLinesNamingATechnicalDetailAreShownPlainly)
{
    m_controller->showProgressLine(QStringLiteral("Downloading the video… 50%"));
    // A progress line reaches the note through the event loop, so each one is awaited. The second
    // wait looks for a change from the first text, because the note is not empty by then.
    ASSERT_TRUE(QM_PUMP_UNTIL(!m_controller->statusNote().isEmpty()));
    EXPECT_EQ(m_controller->statusNote(), QStringLiteral("Downloading the video… 50%"));
    // A line that names the tool and its version is replaced as a whole by a general sentence,
    // while the ordinary line above was shown word for word, percentage included.
    m_controller->showProgressLine(QStringLiteral("yt-dlp 2026.08.19 is running"));
    ASSERT_TRUE(QM_PUMP_UNTIL(m_controller->statusNote() != QStringLiteral("Downloading the video… 50%")));
    EXPECT_EQ(m_controller->statusNote(), QStringLiteral("Downloading video…"));
}

// The controller's going ends the helper of a running download, so it does not
// wait the download out, and the outcome reaches nobody: both once the
// controller holds the helper for Cancel and at once after the start, before
// the helper has reached it (or has even started).
// Its clock times the "Saved" note: one made without it is a wiring fault,
// named before anything is downloaded rather than once a file is saved.
TEST_F(VideoDownloadControllerTest, WithoutItsClockADownloadIsRefusedBeforeItStarts)
{
    // The environment is complete except for its clock, so the exception can be put down to that
    // alone.
    VideoDownloadController unclocked(m_work.environment(&m_files, nullptr));
    bool completed = false;
    EXPECT_THROW(unclocked.download(link, best, [&](Outcome) { completed = true; }), std::logic_error);
    EXPECT_FALSE(unclocked.isWorking());
    // An outcome queued by the refused call would be delivered here, so the flag is read after the
    // events have run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(completed);
    EXPECT_FALSE(QFile::exists(saved()));
}

TEST_F(VideoDownloadControllerTest, GoingAwayWhileADownloadRunsEndsItsHelperAndDeliversNothing)
{
    for (const bool helperHeld : {true, false}) {
        SCOPED_TRACE(helperHeld ? "the controller holds the helper" : "just after the start");
        // Each turn needs a controller of its own, since the one before it has been destroyed.
        m_controller = std::make_unique<VideoDownloadController>(m_work.environment(&m_files, &m_clock));
        m_work.hold = true;
        bool delivered = false;
        m_controller->download(link, best, [&](Outcome) { delivered = true; });
        // In the second case the wait is left out, so the controller goes while the start is still
        // under way and it has no helper to end yet.
        if (helperHeld) {
            ASSERT_TRUE(QM_PUMP_UNTIL(m_controller->hasRunningHelper()));
        }
        QElapsedTimer going;
        going.start();
        m_controller.reset();
        // The bound lies far below the 30 s sleep and far above what ending a process takes, so it
        // tells the two apart on a slow machine too.
        EXPECT_LT(going.elapsed(), 10'000) << "the helper sleeps for 30 s unless it is ended";
        // An outcome already queued when the controller went would arrive now; the flag is checked
        // after that.
        test::drainMainThread();
        EXPECT_FALSE(delivered);
    }
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// The whole way with the fake helper as the link-download helper: probe, the
// options sheet's pick, the download joining real tracks, the saved card.
TEST(VideoDownloadControllerWithHelper, ProbePickAndDownloadGiveTheSavedCardAndOneReveal)
{
    test::FakeHelper helper;
    test::VideoFixture picture;
    test::writeMediaFixture(QDir(helper.tracksFolder()).filePath(QStringLiteral("137.mp4")), "mp4", picture,
                            std::nullopt, 1.5);
    test::writeMediaFixture(QDir(helper.tracksFolder()).filePath(QStringLiteral("140.m4a")), "ipod", std::nullopt,
                            test::AudioFixture{}, 1.0);
    // The environment takes these objects by address and the download lambda by reference, so the
    // controller is declared after them and destroyed first.
    test::ScriptedVideoWork folders;
    FakeFileManager files;
    test::SettlingClock clock;
    // The test has a coordinator of its own instead of the shared one, so work elsewhere in the
    // process cannot hold up its download.
    const std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    VideoDownloadController::Environment environment;
    environment.work.download = [&](const QUrl& url, const VideoFormat& format,
                                    const ChildProcessRunner::StartCallback& onStart,
                                    const MediaDownloader::ProgressCallback& progress) {
        const MediaDownloader::VideoDownload saver(
            {folders.downloads, coordinator.get(), &files, [](auto&&...) {}, &clock});
        return saver.downloadVideo(url, format, {}, onStart, progress);
    };
    environment.fileManager = &files;
    environment.clock = &clock;
    environment.downloadsFolder = folders.downloads;
    VideoDownloadController controller(std::move(environment));

    std::optional<VideoFormat> chosen;
    bool probed = false;
    controller.probeFormats(link, [&](Outcome outcome, const QList<VideoFormat>& formats) {
        // Set before the ASSERT, which leaves only this callback: the pump outside still ends, and
        // the check on the chosen format then stops the test.
        probed = true;
        ASSERT_EQ(outcome, Outcome::done);
        DownloadOptionsSheetModel sheet(controller.pendingTitle(), formats,
                                        [&](const VideoFormat& format) { chosen = format; }, {});
        sheet.pick(QStringLiteral("video--1"));
    });
    ASSERT_TRUE(QM_PUMP_UNTIL(probed));
    ASSERT_TRUE(chosen) << "the sheet offered the best video";

    std::optional<Outcome> outcome;
    controller.download(link, *chosen, [&](Outcome ended) { outcome = ended; });
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value(), std::chrono::seconds(30)));
    EXPECT_EQ(*outcome, Outcome::done) << controller.statusNote().toStdString();
    DownloadedResultCardModel card(controller, &files);
    EXPECT_TRUE(card.visible());
    EXPECT_TRUE(card.canDelete());
    EXPECT_EQ(card.fileName(), QStringLiteral("Clip [abc].mp4"));
    // The file manager belongs to this test alone, so its full list can be compared, and it has to
    // hold exactly one reveal.
    EXPECT_EQ(files.calls(), QStringList{QStringLiteral("reveal ") + controller.lastSavedFile()});
}

} // namespace
} // namespace qm
