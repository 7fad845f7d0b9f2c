// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/mainwindow/WindowJobs.h"

#include "base/ThreadContract.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/StagedJobSheet.h"
#include "app/view/mainwindow/WindowNavigation.h"
#include "app/view/mainwindow/MediaFileChooser.h"
#include "app/view/mainwindow/MediaFolderExpansion.h"
#include "base/MainThread.h"
#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/MenuBarNotifications.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/TranscriptionControl.h"
#include "library/UsageTelemetry.h"
#include "platform/UserDefaults.h"
#include "services/transcription/TranscriptionJobs.h"
#include "services/transcription/TranscriptionStatus.h"
#include "ui/DroppedLocalFiles.h"
#include "ui/InterfaceLanguage.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <thread>
#include <utility>

namespace qm {

namespace {

// Runs the window's transcription jobs from staging to the final telemetry record. Chosen or
// dropped files are expanded and put in the job sheet, and `startStagedJob` empties the sheet and
// starts a file, a batch or a link. The blocking work runs on a worker thread, while its answer,
// the status and the telemetry are handled on the main thread. Each job calls `jobBegan` once and
// `jobEnded` once, and it remembers the cancel count at its start to tell its own cancel from an
// earlier one.
const auto fileSource = u"file"_qs;
const auto linkSource = u"url"_qs;
const auto startedEvent = u"job.transcribe.started"_qs;
const auto finishedEvent = u"job.transcribe.finished"_qs;
const auto failedEvent = u"job.transcribe.failed"_qs;

// A job starts with no code left by an earlier one.
void clearFailureCode(const MainWindowEnvironment& env)
{
    if (env.failures)
        env.failures->clear();
}

// The code the service left when the job failed, none when it left none.
std::optional<QString> takeFailureCode(const MainWindowEnvironment& env)
{
    // Without a failure store there is no code, and the callers fall back to a general one.
    return env.failures ? env.failures->take() : std::nullopt;
}

} // namespace

// The progress of one batch, shared by its steps as they hop between the
// worker and the main thread.
struct WindowJobs::BatchRun {
    QList<QUrl> files;
    Clock::TimePoint start;
    // The service's cancel count when the batch began; a different count later means the batch was
    // cancelled.
    quint64 cancelMark = 0;
    // Index of the next file to start. It is raised before that file runs, so meanwhile it is also
    // the file's number counted from one.
    int next = 0;
    int done = 0;
    int failed = 0;
};

// The environment must hold the status and the jobs service, since both are dereferenced here. A
// transcriber passed in takes precedence over the environment's.
WindowJobs::WindowJobs(MainWindowModel& window, std::shared_ptr<TranscriptionControl> transcriber, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_status(*window.environment().transcription)
    , m_jobs(*window.environment().transcriptionJobs)
    , m_transcriber(transcriber ? std::move(transcriber) : window.environment().transcriber)
    , m_telemetry(window.environment().productHealth, m_status, window.environment().requiredDefaults(),
                  window.environment().requiredClock())
{
    QM_EXPECT_MAIN_THREAD();
    connect(m_window.stagedJob(), &StagedJobSheet::pendingJobURLChanged, this, &WindowJobs::jobSheetChanged);
    connect(m_window.stagedJob(), &StagedJobSheet::pendingJobURLsChanged, this, &WindowJobs::jobSheetChanged);
    connect(m_window.stagedJob(), &StagedJobSheet::pendingRemoteURLChanged, this, &WindowJobs::jobSheetChanged);
    InterfaceLanguage::followChanges(this, &WindowJobs::jobSheetChanged);
    connect(m_window.navigation(), &WindowNavigation::selectedNavChanged, this,
            [this] { resumeDeferredJobSheet(m_window.navigation()->selectedNav()); });
    if (MenuBarNotifications* notifications = m_window.environment().notifications)
        connect(notifications, &MenuBarNotifications::ostrelAddFiles, this, &WindowJobs::presentOpenPanel);
    if (MediaFileChooser* chooser = m_window.environment().fileChooser)
        connect(chooser, &MediaFileChooser::chosen, this, &WindowJobs::stageMediaURLs);
    // Set before the connection below, so that the first state change is compared with the real
    // starting value.
    m_couldStart = canStartJob();
    connect(&m_status, &TranscriptionStatus::stateChanged, this, &WindowJobs::updateCanStart);
}

WindowJobs::~WindowJobs()
{
    // A running transcription stops at its next check; the window waits for
    // its worker, since the worker still uses the service and the transcriber.
    m_stop.requestStop();
    // Destroying the workers joins their threads here, while the other members still exist.
    // Answers still queued for the main thread find their target gone and do nothing.
    m_workers.clear();
}

// Runs one blocking transcription entry on a thread of its own (a job may
// take many minutes, longer than a pool thread should be held) and hands its
// answer to `done` on the main thread, unless this object is gone by then.
// An entry that throws counts as a failed transcription. Threads that have
// ended are joined the next time a job starts.
void WindowJobs::runOffMainThread(std::function<bool()> work, std::function<void(bool)> done)
{
    // Only ended workers are removed, because destroying a worker joins its thread and would
    // otherwise block the window.
    m_workers.remove_if([](const std::unique_ptr<Worker>& worker) { return worker->finished.load(); });
    auto worker = std::make_unique<Worker>();
    // The pointer stays good while the thread runs: the worker lives on the heap and leaves the
    // list only after `finished` is set or when the destructor joins it.
    Worker* const self = worker.get();
    self->thread = std::jthread([self, target = QPointer<QObject>(this), work = std::move(work),
                                 done = std::move(done)]() mutable {
        bool succeeded = false;
        try {
            succeeded = work();
        } catch (...) {
            // An exception leaving the thread's function would end the whole program.
            succeeded = false;
        }
        postToMainThread([target = std::move(target), done = std::move(done), succeeded] {
            if (target)
                done(succeeded);
        });
        // Set as the last step, so a join that follows has next to nothing to wait for.
        self->finished = true;
    });
    m_workers.push_back(std::move(worker));
}

// --- the job sheet ------------------------------------------------------------

QString WindowJobs::jobSheetFileName() const
{
    QM_EXPECT_MAIN_THREAD();
    // The order matches `startStagedJob`: a link wins over files, and two or more files win over
    // the single one. Three files read as a count of 3, one file as its name.
    if (const auto link = m_window.stagedJob()->pendingRemoteURL())
        return link->toString();
    const QList<QUrl> files = m_window.stagedJob()->pendingJobURLs();
    if (files.size() >= 2)
        return formatPlaceholders(localizedCount(u"%d files"_qs, files.size()), {QString::number(files.size())});
    if (const auto file = m_window.stagedJob()->pendingJobURL())
        return file->fileName();
    return {};
}

bool WindowJobs::isRemoteJob() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_window.stagedJob()->pendingRemoteURL().has_value();
}

bool WindowJobs::canStartJob() const
{
    QM_EXPECT_MAIN_THREAD();
    // The own count covers a whole batch, including the moments between two files when the service
    // may not be busy. The status covers whatever else keeps the service busy.
    return m_runningJobs == 0 && !m_status.isBusy();
}

void WindowJobs::startStagedJob()
{
    QM_EXPECT_MAIN_THREAD();
    // A job running now would share the service's one cancel with the new one.
    if (!canStartJob())
        return;
    m_window.stagedJob()->setShown(false);
    m_window.stagedJob()->setDeferred(false);
    // Copied out before `clearStagedJob` empties the sheet, and the sheet is emptied before the
    // job starts.
    const std::optional<QUrl> link = m_window.stagedJob()->pendingRemoteURL();
    const QList<QUrl> files = m_window.stagedJob()->pendingJobURLs();
    const std::optional<QUrl> file = m_window.stagedJob()->pendingJobURL();
    clearStagedJob();
    if (link)
        transcribeRemoteLink(*link);
    else if (files.size() >= 2)
        transcribeFiles(files);
    else if (file)
        transcribeFile(*file);
}

void WindowJobs::cancelStagedJob()
{
    QM_EXPECT_MAIN_THREAD();
    m_window.stagedJob()->setShown(false);
    m_window.stagedJob()->setDeferred(false);
    clearStagedJob();
}

void WindowJobs::deferJobSheet()
{
    QM_EXPECT_MAIN_THREAD();
    m_window.stagedJob()->setShown(false);
    // The staged files or link stay in place, so the sheet can come back with them.
    m_window.stagedJob()->setDeferred(true);
}

void WindowJobs::resumeDeferredJobSheet(QuillmarshNav nav)
{
    // Runs on every change of section; moving to settings itself keeps the sheet waiting.
    if (!m_window.stagedJob()->isDeferred() || nav == QuillmarshNav::settings)
        return;
    m_window.stagedJob()->setDeferred(false);
    m_window.stagedJob()->setShown(true);
}

void WindowJobs::clearStagedJob()
{
    m_window.stagedJob()->setPendingJobURL(std::nullopt);
    m_window.stagedJob()->setPendingJobURLs({});
    m_window.stagedJob()->setPendingRemoteURL(std::nullopt);
}

// --- staging ------------------------------------------------------------------

void WindowJobs::presentOpenPanel()
{
    QM_EXPECT_MAIN_THREAD();
    if (MediaFileChooser* chooser = m_window.environment().fileChooser)
        chooser->open();
}

bool WindowJobs::acceptsDrag(const QList<QUrl>& urls, bool hasUrls) const
{
    QM_EXPECT_MAIN_THREAD();
    if (!hasUrls)
        return false;
    // One local file among the URLs is enough to accept the drag; `handleDrop` filters out the
    // rest. An empty list is refused.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

bool WindowJobs::handleDrop(const QList<QUrl>& urls)
{
    QM_EXPECT_MAIN_THREAD();
    const QList<QUrl> files = droppedLocalFiles(urls);
    if (files.isEmpty())
        return false;
    stageMediaURLs(files);
    return true;
}

void WindowJobs::stageMediaURLs(const QList<QUrl>& urls)
{
    QM_EXPECT_MAIN_THREAD();
    // A large folder takes a while to walk: the window never waits for it.
    WorkPool& pool = requiredCollaborator(m_window.environment().work, "WindowJobs", "work");
    // The answer comes later through the callback, and `stagingFinished` follows even when no
    // media file was found.
    expandStagedMediaUrlsAsync(pool, urls, this, [this](QList<QUrl> staged) {
        applyStaged(staged);
        emit stagingFinished();
    });
}

void WindowJobs::applyStaged(const QList<QUrl>& staged)
{
    // Finding nothing leaves an earlier staged job as it was and only sets the note.
    if (staged.isEmpty()) {
        m_status.setProgressNote(localized(u"No audio/video files found."_qs));
        return;
    }
    // The list and its first file are set together, before the sheet shows. With one file the list
    // has size 1, and `startStagedJob` uses the single URL.
    m_window.stagedJob()->setPendingJobURLs(staged);
    m_window.stagedJob()->setPendingJobURL(staged.first());
    m_window.stagedJob()->setShown(true);
}

// --- the jobs -----------------------------------------------------------------

void WindowJobs::updateCanStart()
{
    if (canStartJob() == m_couldStart)
        return;
    // The two values differ at this point, so flipping the stored one makes it current.
    m_couldStart = !m_couldStart;
    emit canStartJobChanged();
}

void WindowJobs::jobBegan()
{
    m_runningJobs += 1;
    updateCanStart();
}

void WindowJobs::jobEnded()
{
    m_runningJobs -= 1;
    // Comes before `jobFinished`, so a listener that asks `canStartJob` sees this job as over.
    updateCanStart();
    emit jobFinished();
}

// With a mark of 3, a cancel during the job raises the count to 4 and this returns true; a cancel
// before the job is already part of the 3.
bool WindowJobs::cancelledSince(quint64 cancelMark) const
{
    // The service's own flag may still be set by an earlier job; only a
    // cancel that reached the service after this job began counts.
    return m_jobs.cancelRequestCount() != cancelMark;
}

void WindowJobs::reportFileFailure()
{
    // When this object is being torn down, a stopped file isn't reported as an engine failure.
    if (m_stop.token().stop_requested())
        return;
    if (m_status.state().lastJobFailed)
        m_telemetry.reportEngineFailure();
}

void WindowJobs::transcribeFile(const QUrl& url)
{
    QM_EXPECT_MAIN_THREAD();
    jobBegan();
    const Clock::TimePoint start = m_telemetry.now();
    clearFailureCode(m_window.environment());
    m_telemetry.record(startedEvent, {{u"files"_qs, 1}}, m_telemetry.tags(fileSource));
    // Reset before the run, since `reportFileFailure` reads this flag afterwards and must not see
    // an earlier job's failure.
    m_status.setLastJobFailed(false);
    // Taken before the worker starts, so a cancel at any moment of the run is noticed.
    const quint64 cancelMark = m_jobs.cancelRequestCount();
    // The work captures copies and a shared transcriber but not `this`, which belongs to the main
    // thread.
    runOffMainThread(
        [transcriber = m_transcriber, path = url.toLocalFile(), token = m_stop.token()] {
            return transcriber->transcribeMedia(path, token);
        },
        [this, start, cancelMark](bool succeeded) {
            if (succeeded)
                m_telemetry.reportSucceeded();
            else
                reportFileFailure();
            // Recorded before `jobEnded`, because a job started from there would clear the failure
            // code first.
            recordJobOutcome(succeeded, fileSource, start, cancelMark);
            jobEnded();
        });
}

void WindowJobs::transcribeFiles(const QList<QUrl>& urls)
{
    QM_EXPECT_MAIN_THREAD();
    jobBegan();
    auto batch = std::make_shared<BatchRun>();
    batch->files = urls;
    batch->start = m_telemetry.now();
    batch->cancelMark = m_jobs.cancelRequestCount();
    clearFailureCode(m_window.environment());
    m_telemetry.record(startedEvent, {{u"files"_qs, double(urls.size())}}, m_telemetry.tags(fileSource));
    runBatchFile(std::move(batch));
}

void WindowJobs::runBatchFile(std::shared_ptr<BatchRun> batch)
{
    // Cancelling is checked between files: those not yet started are skipped and count neither as
    // done nor as failed.
    if (batch->next >= batch->files.size() || cancelledSince(batch->cancelMark)) {
        finishBatch(*batch);
        return;
    }
    const QUrl file = batch->files.at(batch->next);
    // Raised before the note is built, so the first of three files reads 1/3.
    batch->next += 1;
    m_status.setProgressNote(formatPlaceholders(
        localized(u"Transcribing %d/%d: %@"_qs),
        {QString::number(batch->next), QString::number(batch->files.size()), file.fileName()}));
    m_status.setLastJobFailed(false);
    const bool withSubtitles = batch->files.size() >= 2;
    runOffMainThread(
        [transcriber = m_transcriber, path = file.toLocalFile(), withSubtitles, token = m_stop.token()] {
            // The export runs on the same worker thread, and its result doesn't change whether the
            // file counts as transcribed.
            const bool succeeded = transcriber->transcribeMedia(path, token);
            // Never over an existing subtitle file: the export picks a free name.
            if (succeeded && withSubtitles)
                transcriber->exportSRT(path);
            return succeeded;
        },
        [this, batch](bool succeeded) { finishBatchFile(batch, succeeded); });
}

void WindowJobs::finishBatchFile(const std::shared_ptr<BatchRun>& batch, bool succeeded)
{
    if (succeeded) {
        batch->done += 1;
        m_telemetry.reportSucceeded();
    } else {
        // A failed file never stops the batch; the summary tells.
        batch->failed += 1;
        reportFileFailure();
    }
    // Starts the next file or ends the batch. Each step begins from a fresh main-thread call, so a
    // long batch doesn't deepen the stack.
    runBatchFile(batch);
}

void WindowJobs::finishBatch(const BatchRun& batch)
{
    const int count = int(batch.files.size());
    if (count >= 2) {
        const QString done = QString::number(batch.done);
        const QString failed = QString::number(batch.failed);
        QString summary;
        // A cancel is tested first and wins over failures. Five files cancelled after two
        // transcribed and one failed give "Stopped · 2 transcribed · 1 failed"; the remaining two
        // aren't mentioned.
        if (cancelledSince(batch.cancelMark))
            summary = formatPlaceholders(localizedCount(u"Stopped · %d transcribed · %d failed"_qs, batch.done), {done, failed});
        else if (batch.failed > 0)
            summary = formatPlaceholders(localizedCount(u"Done · %d transcribed · %d failed"_qs, batch.done), {done, failed});
        else
            summary = formatPlaceholders(localizedCount(u"Done · %d files transcribed"_qs, batch.done), {done});
        m_status.setProgressNote(summary);
        // Each file resets this flag, so the result of the whole batch is set here: a failure in
        // the first file still shows after the last one succeeded.
        m_status.setLastJobFailed(batch.failed > 0);
    }
    const JobTelemetry::Numbers numbers{
        {u"files"_qs, double(count)},
        {u"done"_qs, double(batch.done)},
        {u"failedFiles"_qs, double(batch.failed)},
        {u"seconds"_qs, m_telemetry.secondsSince(batch.start)},
        {u"lastMediaSeconds"_qs, m_telemetry.lastMediaSeconds()},
    };
    // Only a batch with failures and no success is recorded as failed. Two done and one failed is
    // finished, and so is a batch cancelled before any file ended.
    if (batch.failed > 0 && batch.done == 0) {
        const QString code = takeFailureCode(m_window.environment()).value_or(u"transcribe.failed"_qs);
        m_telemetry.record(failedEvent, numbers, m_telemetry.tags(fileSource, code));
    } else {
        m_telemetry.record(finishedEvent, numbers, m_telemetry.tags(fileSource));
    }
    jobEnded();
}

void WindowJobs::transcribeRemoteLink(const QUrl& url)
{
    QM_EXPECT_MAIN_THREAD();
    jobBegan();
    const Clock::TimePoint start = m_telemetry.now();
    clearFailureCode(m_window.environment());
    m_telemetry.record(startedEvent, {{u"files"_qs, 1}}, m_telemetry.tags(linkSource));
    const quint64 cancelMark = m_jobs.cancelRequestCount();
    runOffMainThread(
        [transcriber = m_transcriber, link = url.toString(QUrl::FullyEncoded), token = m_stop.token()] {
            return transcriber->transcribeLink(link, token);
        },
        [this, start, cancelMark](bool succeeded) {
            recordJobOutcome(succeeded, linkSource, start, cancelMark);
            jobEnded();
        });
}

void WindowJobs::recordJobOutcome(bool succeeded, const QString& source, Clock::TimePoint start, quint64 cancelMark)
{
    const double seconds = m_telemetry.secondsSince(start);
    if (succeeded) {
        m_telemetry.record(finishedEvent, {{u"seconds"_qs, seconds}, {u"mediaSeconds"_qs, m_telemetry.lastMediaSeconds()}},
                           m_telemetry.tags(source));
        return;
    }
    // The service's own code comes first. Without one, a cancel since the job began gives
    // "cancelled", and anything else the general code.
    std::optional<QString> code = takeFailureCode(m_window.environment());
    if (!code)
        code = cancelledSince(cancelMark) ? u"cancelled"_qs : u"transcribe.failed"_qs;
    m_telemetry.record(failedEvent, {{u"seconds"_qs, seconds}, {u"mediaSeconds"_qs, 0}}, m_telemetry.tags(source, code));
}

} // namespace qm
