// SPDX-License-Identifier: GPL-3.0-or-later
// The window's three jobs: a single file, a batch and a link, with their
// notes, subtitle files, usage events and product-health reports.
#include "WindowJobsFixture.h"

#include "library/UsageTelemetry.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qm {
namespace {

using namespace std::chrono_literals;
using test::WindowJobsFixture;

// Runs WindowJobs through its file, batch and link entry points and checks what each run leaves
// behind: progress notes, subtitle files on disk, usage events and product-health reports. Some
// tests use the fixture's own jobs, which reach its deterministic engines. Others build a second
// WindowJobs over a FakeTranscriptionControl whose callbacks decide the outcome. A job is started
// first and then awaited through jobFinished, and the main thread is drained so that posted events
// are in place before they are read.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // A file that is missing or cannot be opened gives an empty array, so a check on subtitles
    // that were not written fails as a plain expectation.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects every progress note the service publishes, without repeats.
struct NoteLog {
    // The connection is tied to context and so ends with the log. The lambda keeps a reference to
    // the service, so the log has to be declared after the fixture that owns it.
    explicit NoteLog(TranscriptionService& service)
    {
        QObject::connect(&service, &TranscriptionService::stateChanged, &context, [this, &service] {
            // Compares with the last note alone, because stateChanged can arrive while the note
            // stays the same. Notes A, A, B, A are kept as A, B, A.
            if (notes.isEmpty() || notes.last() != service.progressNote())
                notes << service.progressNote();
        });
    }
    QObject context;
    QStringList notes;
};

TEST(WindowJobsRun, FiveFilesThreeSavedEndWithTheCountsAndSubtitlesBesideEachSavedFile)
{
    WindowJobsFixture f;
    // The fixture starts with an empty usage consent. Without a stored value the product-health
    // expectations at the end of this test would find nothing.
    SettingsKeys::productHealthUsageConsent.write(UserDefaults::standard(), u"2026-09-28-v1"_qs);
    const QList<QUrl> files{f.file(u"a.m4a"_qs), f.file(u"b.m4a"_qs), f.file(u"x.m4a"_qs), f.file(u"d.m4a"_qs),
                            f.file(u"e.m4a"_qs)};
    // Takes the name that the subtitles of x.m4a would get, so the run has to write "x (2).srt"
    // and leave this content as it is.
    f.file(u"x.srt"_qs, "the user's own subtitles");
    // One failure falls in the middle and one at the end, so the batch must carry on past b.m4a
    // and still count e.m4a: 5 files, 2 failed, 3 saved.
    f.engines->unreadableFiles = {u"b.m4a"_qs, u"e.m4a"_qs};
    f.jobs.stageMediaURLs(files);
    QSignalSpy staged(&f.jobs, &WindowJobs::stagingFinished);
    ASSERT_TRUE(staged.wait(10000));
    EXPECT_EQ(f.jobs.jobSheetFileName(), u"5 files"_qs);
    NoteLog log(f.service);

    f.jobs.startStagedJob();
    // These checks run before the event loop turns again, so the sheet must be closed and the
    // staged files cleared within startStagedJob itself.
    EXPECT_FALSE(f.model.stagedJob()->isShown());
    EXPECT_TRUE(f.model.stagedJob()->pendingJobURLs().isEmpty());
    EXPECT_FALSE(f.jobs.canStartJob());
    // waitForJob attaches its spy after the start, which works because jobFinished arrives from a
    // later turn of the event loop.
    ASSERT_TRUE(f.waitForJob(f.jobs));
    EXPECT_TRUE(f.jobs.canStartJob());

    const TranscriptionState state = f.service.state();
    EXPECT_EQ(state.progressNote, u"Done · 3 transcribed · 2 failed"_qs);
    // A batch with some failures sets this flag although three files were saved. The usage events
    // below still record the same run as finished, not as failed.
    EXPECT_TRUE(state.lastJobFailed);
    EXPECT_TRUE(log.notes.contains(u"Transcribing 1/5: a.m4a"_qs));
    EXPECT_TRUE(log.notes.contains(u"Transcribing 5/5: e.m4a"_qs));

    EXPECT_EQ(contentOf(f.folder.filePath(u"x.srt"_qs)), QByteArray("the user's own subtitles"));
    EXPECT_TRUE(contentOf(f.folder.filePath(u"x (2).srt"_qs)).contains("the words of the file"));
    EXPECT_TRUE(QFileInfo::exists(f.folder.filePath(u"a.srt"_qs)));
    EXPECT_TRUE(QFileInfo::exists(f.folder.filePath(u"d.srt"_qs)));
    EXPECT_FALSE(QFileInfo::exists(f.folder.filePath(u"b.srt"_qs)));
    EXPECT_FALSE(QFileInfo::exists(f.folder.filePath(u"e.srt"_qs)));

    const auto started = f.events(u"job.transcribe.started"_qs);
    ASSERT_EQ(started.size(), 1);
    // Compares the whole map, so an extra number in the started event fails here too.
    EXPECT_EQ(std::get<1>(started.first()), (QMap<QString, double>{{u"files"_qs, 5}}));
    const auto finished = f.events(u"job.transcribe.finished"_qs);
    ASSERT_EQ(finished.size(), 1);
    const QMap<QString, double> numbers = std::get<1>(finished.first());
    EXPECT_EQ(numbers.value(u"files"_qs), 5);
    EXPECT_EQ(numbers.value(u"done"_qs), 3);
    EXPECT_EQ(numbers.value(u"failedFiles"_qs), 2);
    // The last file, e.m4a, fails, yet the length stays 2. A missing key would read as 0.
    EXPECT_EQ(numbers.value(u"lastMediaSeconds"_qs), 2);
    EXPECT_TRUE(numbers.contains(u"seconds"_qs));
    const QMap<QString, QString> tags{{u"source"_qs, u"file"_qs},
                                      {u"engine"_qs, u"whisper"_qs},
                                      {u"model"_qs, state.currentModel}};
    EXPECT_EQ(std::get<2>(finished.first()), tags);
    EXPECT_TRUE(f.events(u"job.transcribe.failed"_qs).isEmpty());

    // Product health hears about each file, 3 successes and 2 failures, while the usage events
    // describe the batch as one job.
    EXPECT_EQ(f.window.productHealth->succeeded.size(), 3);
    ASSERT_EQ(f.window.productHealth->failures.size(), 2);
    EXPECT_EQ(f.window.productHealth->failures.first(),
              std::make_pair(FeedbackContext::transcription, FeedbackErrorCode::engineFailed));
}

TEST(WindowJobsRun, OneStagedFileRunsAloneWithoutBatchNotesOrSubtitles)
{
    WindowJobsFixture f;
    const QUrl clip = f.file(u"Interview.m4a"_qs);
    f.jobs.stageMediaURLs({clip});
    QSignalSpy staged(&f.jobs, &WindowJobs::stagingFinished);
    ASSERT_TRUE(staged.wait(10000));
    EXPECT_EQ(f.jobs.jobSheetFileName(), u"Interview.m4a"_qs);
    NoteLog log(f.service);

    f.jobs.startStagedJob();
    ASSERT_TRUE(f.waitForJob(f.jobs));
    for (const QString& note : log.notes) {
        EXPECT_FALSE(note.startsWith(u"Transcribing "_qs)) << note.toStdString();
        EXPECT_FALSE(note.startsWith(u"Done · "_qs)) << note.toStdString();
    }
    // The listing must hold the media file alone, which rules out a subtitle file under whatever
    // name.
    EXPECT_EQ(QDir(f.folder.path()).entryList(QDir::Files), QStringList{u"Interview.m4a"_qs});
    EXPECT_FALSE(f.service.state().lastJobFailed);
    EXPECT_TRUE(f.service.state().lastSavedHistoryID.has_value());

    const auto finished = f.events(u"job.transcribe.finished"_qs);
    ASSERT_EQ(finished.size(), 1);
    // A single file reports its own set of numbers, without the batch counts. The fixture's clock
    // is not advanced here, so seconds is 0.
    EXPECT_EQ(std::get<1>(finished.first()),
              (QMap<QString, double>{{u"seconds"_qs, 0}, {u"mediaSeconds"_qs, 2}}));
    EXPECT_EQ(std::get<2>(finished.first()).value(u"source"_qs), u"file"_qs);
    // Without the usage consent, nothing is reported for a finished task.
    EXPECT_TRUE(f.window.productHealth->succeeded.isEmpty());
    EXPECT_TRUE(f.window.productHealth->failures.isEmpty());
}

TEST(WindowJobsRun, ACancelLeftPendingByAnotherJobDoesNotStopANewBatch)
{
    WindowJobsFixture f;
    // This job stays open until the end of the test, so its cancel request is still pending when
    // the batch begins.
    const auto earlier = f.service.beginJob(TranscriptionJob::Kind::link);
    f.service.cancel();
    test::drainMainThread();
    ASSERT_TRUE(f.service.cancelRequested());

    f.jobs.transcribeFiles({f.file(u"a.m4a"_qs), f.file(u"b.m4a"_qs)});
    ASSERT_TRUE(f.waitForJob(f.jobs));
    // Both files must reach an engine. A cancel request carried over from the earlier job would
    // have stopped the batch short of that.
    EXPECT_EQ(f.engines->calls.size(), 2u);
    EXPECT_EQ(f.service.state().progressNote, u"Done · 2 files transcribed"_qs);
    EXPECT_FALSE(f.service.state().lastJobFailed);
    f.service.endJob(earlier);
}

TEST(WindowJobsRun, CancellingDuringTheSecondOfFourFilesStopsTheBatchWithItsCounts)
{
    WindowJobsFixture f;
    f.engines->blockingEngine = u"system"_qs;
    f.engines->blockFromCall = 2;
    const QList<QUrl> files{f.file(u"a.m4a"_qs), f.file(u"b.m4a"_qs), f.file(u"c.m4a"_qs), f.file(u"d.m4a"_qs)};

    // The spy is set before the start because the event loop is pumped before the cancel. A spy
    // attached after the cancel, as waitForJob would do it, could come too late.
    QSignalSpy finished(&f.jobs, &WindowJobs::jobFinished);
    f.jobs.transcribeFiles(files);
    // Waiting for the engine to be entered keeps the cancel from landing ahead of the second file,
    // which would change the expected counts.
    ASSERT_TRUE(QM_PUMP_UNTIL(f.engines->entered.load()));
    f.service.cancel();
    ASSERT_TRUE(finished.wait(20000));
    test::drainMainThread();

    EXPECT_EQ(f.engines->calls.size(), 2u);
    // The file interrupted by the cancel counts as failed, while c.m4a and d.m4a appear in neither
    // count: 1 + 1 out of 4.
    EXPECT_EQ(f.service.state().progressNote, u"Stopped · 1 transcribed · 1 failed"_qs);
    EXPECT_TRUE(f.service.state().lastJobFailed);
    EXPECT_FALSE(QFileInfo::exists(f.folder.filePath(u"c.srt"_qs)));
    const auto events = f.events(u"job.transcribe.finished"_qs);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(std::get<1>(events.first()).value(u"done"_qs), 1);
    EXPECT_EQ(std::get<1>(events.first()).value(u"failedFiles"_qs), 1);
    // The user's cancel is no engine failure.
    EXPECT_TRUE(f.window.productHealth->failures.isEmpty());
}

TEST(WindowJobsRun, AFailedJobIsTaggedWithTheStoredCodeOrWhyItEnded)
{
    enum class Kind { file, link, batch };
    struct Case {
        const char* label;
        Kind kind;
        std::optional<QString> storedCode; // stored by the run, as a failed download does
        bool userCancels;
        QString code;
    };
    const Case cases[] = {
        {"a file with a stored code", Kind::file, u"network.timeout"_qs, false, u"network.timeout"_qs},
        {"a file without a code", Kind::file, std::nullopt, false, u"transcribe.failed"_qs},
        {"a file cancelled by the user", Kind::file, std::nullopt, true, u"cancelled"_qs},
        {"a link cancelled by the user", Kind::link, std::nullopt, true, u"cancelled"_qs},
        {"a cancelled link whose download stored a code", Kind::link, u"download.http"_qs, true, u"download.http"_qs},
        {"a batch where every file fails, without a code", Kind::batch, std::nullopt, false, u"transcribe.failed"_qs},
        {"a batch where every file fails, with a code", Kind::batch, u"disk.full"_qs, false, u"disk.full"_qs},
    };
    for (const Case& c : cases) {
        WindowJobsFixture f;
        // A code left from before the job is never reported.
        f.window.failures.store(u"stale.code"_qs);
        auto transcriber = std::make_shared<test::FakeTranscriptionControl>();
        auto fail = [&f, c](const QString&) {
            // The cancel is sent from inside the run. A service job is opened for it to act on and
            // closed again before the callback returns failure.
            if (c.userCancels) {
                const auto job = f.service.beginJob(TranscriptionJob::Kind::link);
                f.service.cancel();
                f.service.endJob(job);
            }
            // Stored while the job runs, so it must survive, whereas stale.code from before the
            // start must be dropped. The cases without a code would otherwise report the stale
            // one.
            if (c.storedCode)
                f.window.failures.store(*c.storedCode);
            return false;
        };
        transcriber->media = fail;
        transcriber->link = fail;
        // A second WindowJobs over the same model, so its events still reach the fixture's window.
        // waitForJob has to be given this object and not f.jobs, which does not run the job.
        WindowJobs jobs(f.model, transcriber);
        if (c.kind == Kind::file)
            jobs.transcribeFile(f.url(u"a.m4a"_qs));
        else if (c.kind == Kind::link)
            jobs.transcribeRemoteLink(QUrl(u"https://example.org/watch?v=abc"_qs));
        else
            jobs.transcribeFiles({f.url(u"a.m4a"_qs), f.url(u"b.m4a"_qs)});
        ASSERT_TRUE(f.waitForJob(jobs)) << c.label;

        const auto failed = f.events(u"job.transcribe.failed"_qs);
        ASSERT_EQ(failed.size(), 1) << c.label;
        EXPECT_EQ(std::get<2>(failed.first()).value(u"code"_qs), c.code) << c.label;
        EXPECT_EQ(std::get<2>(failed.first()).value(u"source"_qs), c.kind == Kind::link ? u"url"_qs : u"file"_qs)
            << c.label;
        if (c.kind != Kind::batch) {
            // The default of -1 tells a missing number from a reported 0.
            EXPECT_EQ(std::get<1>(failed.first()).value(u"mediaSeconds"_qs, -1), 0) << c.label;
        }
        // The job takes the code out of the store when it reports it, so nothing is left for a
        // later job to pick up.
        EXPECT_EQ(f.window.failures.take(), std::nullopt) << c.label;
    }
}

TEST(WindowJobsRun, ALinkStagedByTheLinkFieldRunsTheLinkJobAndWinsOverStagedFiles)
{
    WindowJobsFixture f;
    auto transcriber = std::make_shared<test::FakeTranscriptionControl>();
    QStringList links;
    QStringList media;
    transcriber->link = [&links](const QString& link) {
        links << link;
        return true;
    };
    transcriber->media = [&media](const QString& path) {
        media << path;
        return true;
    };
    WindowJobs jobs(f.model, transcriber);
    // Files, a single file and a link are all pending at once, so the run shows which one
    // startStagedJob prefers. It must clear the files as well, or they would remain staged after
    // the link job.
    f.model.stagedJob()->setPendingJobURLs({f.url(u"a.m4a"_qs), f.url(u"b.m4a"_qs)});
    f.model.stagedJob()->setPendingJobURL(f.url(u"a.m4a"_qs));
    f.model.stagedJob()->setPendingRemoteURL(QUrl(u"https://example.org/watch?v=abc"_qs));
    f.model.stagedJob()->setShown(true);

    jobs.startStagedJob();
    EXPECT_EQ(f.model.stagedJob()->pendingRemoteURL(), std::nullopt);
    EXPECT_TRUE(f.model.stagedJob()->pendingJobURLs().isEmpty());
    ASSERT_TRUE(f.waitForJob(jobs));
    EXPECT_EQ(links, QStringList{u"https://example.org/watch?v=abc"_qs});
    EXPECT_TRUE(media.isEmpty());
    const auto started = f.events(u"job.transcribe.started"_qs);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(std::get<2>(started.first()).value(u"source"_qs), u"url"_qs);
    EXPECT_FALSE(std::get<2>(started.first()).contains(u"code"_qs));
    ASSERT_EQ(f.events(u"job.transcribe.finished"_qs).size(), 1);
    // A link job reports nothing to product health.
    EXPECT_TRUE(f.window.productHealth->succeeded.isEmpty());
}

TEST(WindowJobsRun, DurationsAreNeverNegativeAndKeepOneDecimalRoundingHalvesUp)
{
    // 12.25 tells the rounding rule apart: times ten it is 122.5, which goes up to 123 and gives
    // 12.3, where rounding halves to even would give 12.2. Negative input such as -3.2 is raised
    // to 0.
    const std::pair<double, double> cases[] = {
        {12.34, 12.3}, {0.05, 0.1}, {12.25, 12.3}, {0.04, 0.0}, {-3.2, 0.0}, {7.0, 7.0},
    };
    for (const auto& [seconds, reported] : cases)
        EXPECT_DOUBLE_EQ(JobTelemetry::roundedSeconds(seconds), reported) << seconds;
}

TEST(WindowJobsRun, TheReportedSecondsAreThoseOfTheWindowsClock)
{
    WindowJobsFixture f;
    auto transcriber = std::make_shared<test::FakeTranscriptionControl>();
    transcriber->media = [&f](const QString&) {
        // Moves the clock while the job is running, so the whole step lies between its start and
        // its end: 12,340 ms is 12.34 s, reported as 12.3. The real time the test takes plays no
        // part.
        f.window.clock.advance(std::chrono::milliseconds(12'340));
        return true;
    };
    WindowJobs jobs(f.model, transcriber);
    jobs.transcribeFile(f.url(u"a.m4a"_qs));
    ASSERT_TRUE(f.waitForJob(jobs));
    const auto finished = f.events(u"job.transcribe.finished"_qs);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_DOUBLE_EQ(std::get<1>(finished.first()).value(u"seconds"_qs), 12.3);
}

} // namespace
} // namespace qm
