// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/VideoDownloadController.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "base/RequiredCollaborator.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "platform/FileManager.h"
#include "platform/process/ChildProcessHandle.h"
#include "services/media/CausedFailureOf.h"
#include "services/media/helper/HelperStopOnRequest.h"
#include "services/media/VideoDownload.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <chrono>
#include <stop_token>

namespace qm {

namespace {

// A failure whose text mentions cancelling is the user's own stop: neither
// logged nor shown.
bool isCancellation(const QString& description)
{
    // Ignoring case lets one test accept both the "Cancelled" that runOnWorker writes for a
    // CancellationError and the same word inside a longer message.
    return description.contains(QStringLiteral("cancel"), Qt::CaseInsensitive);
}

// Runs `work` on the controller's pool and hands its result, or the failure
// with the cause its error carried or its words named, to `succeeded` or
// `failed` on the main thread, only while the controller lives.
template <typename Result>
void runOnWorker(WorkPool& pool, VideoDownloadController* owner,
                 std::function<Result(const ChildProcessRunner::StartCallback&)> work,
                 ChildProcessRunner::StartCallback onStart, std::function<void(const Result&)> succeeded,
                 std::function<void(const CausedFailure&)> failed)
{
    // Carries one task's end from the worker to the main thread. `failure` means something only
    // while `result` is empty.
    struct Outcome {
        std::optional<Result> result;
        CausedFailure failure;
    };
    pool.start(
        owner,
        [work = std::move(work), onStart = std::move(onStart)](std::stop_token stop) {
            // The drain (the controller going, the quit) ends the running helper.
            HelperStopOnRequest helper(stop, onStart);
            Outcome outcome;
            try {
                outcome.result = work(helper.callback());
            } catch (const CancellationError&) {
                // isCancellation recognises a stop by this word. With a text that lacks it,
                // showFailure would log the stop and show it as an error.
                outcome.failure = {QStringLiteral("Cancelled"), std::nullopt};
            } catch (const std::exception&) {
                outcome.failure = causedFailureOf(std::current_exception());
            }
            return outcome;
        },
        [succeeded = std::move(succeeded), failed = std::move(failed)](const Outcome& outcome) {
            // An engaged result is the only sign of success, so even an empty QString returned by
            // a download goes to `succeeded`. Exactly one of the two handlers is called.
            if (outcome.result)
                succeeded(*outcome.result);
            else
                failed(outcome.failure);
        });
}

// Holds the environment until shared() takes it. The function-local static is built on the first
// call, so setSharedEnvironment can run early in start-up without depending on the order of other
// statics.
VideoDownloadController::Environment& sharedEnvironment()
{
    static VideoDownloadController::Environment environment;
    return environment;
}

} // namespace

// The default Environment has no clock. That is enough for probing, but download() asks for the
// clock before it does anything else.
VideoDownloadController::VideoDownloadController(QObject* parent)
    : VideoDownloadController(Environment{}, parent)
{
}

VideoDownloadController::VideoDownloadController(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
}

// Members are destroyed in reverse order: m_work first, while everything its tasks refer to still
// exists, then m_clearTimer, whose destructor requests a stop and joins the thread.
VideoDownloadController::~VideoDownloadController() = default;

VideoDownloadController& VideoDownloadController::shared()
{
    // The first call moves the stored environment into the controller; later calls skip this
    // initialisation. The object is held by a plain pointer, so no static destructor runs for it
    // at exit.
    static auto* controller = new VideoDownloadController(std::move(sharedEnvironment()));
    return *controller;
}

void VideoDownloadController::setSharedEnvironment(Environment environment)
{
    sharedEnvironment() = std::move(environment);
}

void VideoDownloadController::probeFormats(const QUrl& link, ProbeCompletion completion)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_isWorking) {
        if (completion)
            completion(VideoDownloadOutcome::busy, {});
        return;
    }
    // Set before the task is queued, so a second call that arrives before the worker has begun is
    // already refused. finishWork clears it on every outcome.
    m_isWorking = true;
    setStatus(localized("Checking what this link offers…"), false);
    // The worker gets its own copies of the probe function and the link, so it reads no controller
    // member off the main thread. The two lambdas that capture `this` run back on the main thread.
    runOnWorker<MediaDownloader::AvailableFormats>(
        m_work, this,
        [probe = m_environment.work.probe, link](const ChildProcessRunner::StartCallback& onStart) {
            return probe(link, onStart);
        },
        processCallback(), [this, completion](const MediaDownloader::AvailableFormats& result) { probeFinished(result, completion); },
        [this, completion](const CausedFailure& failure) { probeFailed(failure, completion); });
}

void VideoDownloadController::probeFinished(const MediaDownloader::AvailableFormats& result,
                                            const ProbeCompletion& completion)
{
    // Stored before finishWork emits `changed`, so views that hear of the end of the probe already
    // find the new title.
    m_pendingTitle = result.title;
    m_statusNote.clear();
    finishWork();
    // The work has to be finished before the completion runs. A completion that starts a download
    // at once would otherwise get `busy`.
    if (completion)
        completion(VideoDownloadOutcome::done, result.formats);
}

void VideoDownloadController::probeFailed(const CausedFailure& failure, const ProbeCompletion& completion)
{
    // showFailure also ends the work, so the completion below may start another probe or download.
    const bool cancelled = showFailure(failure, QStringLiteral("Video format probe failed: "),
                                       QStringLiteral("This link could not be checked. Verify the address and try again."));
    if (completion)
        completion(cancelled ? VideoDownloadOutcome::cancelled : VideoDownloadOutcome::failed, {});
}

void VideoDownloadController::download(const QUrl& link, const MediaDownloader::VideoFormat& format,
                                       DownloadCompletion completion)
{
    QM_EXPECT_MAIN_THREAD();
    // A controller made without its clock is told so here, before anything is
    // downloaded, rather than once the file is saved.
    clock();
    if (m_isWorking) {
        if (completion)
            completion(VideoDownloadOutcome::busy);
        return;
    }
    m_isWorking = true;
    m_isError = false;
    // The previous result is forgotten only once the call is past the busy check. That includes
    // the recorded moves, so an earlier download that was put in the Trash can no longer be undone
    // from here.
    m_lastSavedFile.reset();
    m_resultReceipt.reset();
    m_deletedResultMoves.reset();
    m_resultDeletionError.reset();
    m_resultCardDismissed = false;
    setStatus(localized("Downloading video…"), false);
    // The progress callback travels with the task to the worker, so it holds a guarded pointer
    // instead of `this`.
    QPointer<VideoDownloadController> self(this);
    const MediaDownloader::ProgressCallback progress = [self](const QString& line) {
        if (self)
            self->showProgressLine(line);
    };
    runOnWorker<QString>(
        m_work, this,
        [fetch = m_environment.work.download, link, format, progress](const ChildProcessRunner::StartCallback& onStart) {
            return fetch(link, format, onStart, progress);
        },
        processCallback(), [this, completion](const QString& saved) { downloadFinished(saved, completion); },
        [this, completion](const CausedFailure& failure) { downloadFailed(failure, completion); });
}

void VideoDownloadController::downloadFinished(const QString& saved, const DownloadCompletion& completion)
{
    m_lastSavedFile = saved;
    try {
        m_resultReceipt = DownloadedResultReceipt::make(saved, downloadsFolder());
    } catch (const std::exception&) {
        // The card still names the file; it only offers no Delete.
    }
    // Must be set before clearSavedNoteLater, which copies this note as the text it may clear
    // later. No signal is needed here because finishWork emits one.
    m_statusNote = localized("Saved to Downloads");
    FileManager& files = m_environment.fileManager ? *m_environment.fileManager : FileManager::desktop();
    files.revealFile(saved);
    clearSavedNoteLater();
    finishWork();
    if (completion)
        completion(VideoDownloadOutcome::done);
}

void VideoDownloadController::downloadFailed(const CausedFailure& failure, const DownloadCompletion& completion)
{
    const bool cancelled = showFailure(failure, QStringLiteral("Video download failed: "),
                                       QStringLiteral("The video could not be downloaded. Try another format or link."));
    if (completion)
        completion(cancelled ? VideoDownloadOutcome::cancelled : VideoDownloadOutcome::failed);
}

Clock& VideoDownloadController::clock() const
{
    return requiredCollaborator(m_environment.clock, "VideoDownloadController", "clock");
}

// "Saved to Downloads" goes away after 10 s unless something replaced it or
// another operation runs by then.
void VideoDownloadController::clearSavedNoteLater()
{
    // The timer thread keeps a plain reference to the clock, so the clock has to outlive that
    // thread.
    Clock& clock = this->clock();
    // Fixed here on the main thread, so the ten seconds count from the save and not from the
    // moment the new thread gets to run.
    const auto deadline = clock.now() + std::chrono::seconds(10);
    // Assigning a jthread first requests a stop of the earlier timer and joins it, so at most one
    // timer exists. The assignment waits until that sleep has ended.
    m_clearTimer = std::jthread([&clock, deadline, self = QPointer(this), expected = m_statusNote](std::stop_token token) {
        try {
            clock.sleepUntil(deadline, token);
        } catch (const CancellationError&) {
            return;
        }
        // The decision is left to the main thread, where the fields change. If a probe begun at 4
        // s still runs at 10 s, m_isWorking keeps its status text in place.
        postToMainThread([self, expected] {
            if (self && !self->m_isWorking && self->m_statusNote == expected)
                self->setStatus({}, self->m_isError);
        });
    });
}

void VideoDownloadController::cancel()
{
    QM_EXPECT_MAIN_THREAD();
    // Nothing is reset here. m_isWorking and m_current stay as they are until the task's outcome
    // reaches finishWork, so a new download is still refused in between.
    if (m_current)
        m_current->terminate();
}

void VideoDownloadController::clearStatus()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_statusNote.isEmpty() && !m_isError)
        return;
    setStatus({}, false);
}

void VideoDownloadController::deleteResult()
{
    QM_EXPECT_MAIN_THREAD();
    if (!canDeleteResult() || !m_resultReceipt)
        return;
    const QString target = QDir::cleanPath(m_resultReceipt->file);
    // Delete acts only when the receipt and the card mean the same file. Both paths are cleaned
    // first, so "/home/u/./a.mp4" and "/home/u/a.mp4" compare equal.
    if (!m_lastSavedFile || QDir::cleanPath(QFileInfo(*m_lastSavedFile).absoluteFilePath()) != target)
        return;
    try {
        // The check comes first: a file that changed is never moved.
        m_resultReceipt->verifyCurrentFile();
        // The returned moves are what undoResultDeletion later hands to restore. If either call
        // throws, m_deletedResultMoves stays empty and m_lastSavedFile stays set, so Delete is
        // still offered.
        m_deletedResultMoves = ResultTrash::moveToTrash({m_resultReceipt->file});
    } catch (const std::exception&) {
        m_resultDeletionError = localized(
            "The downloaded file could not be deleted. It may have changed or moved; check it in the file manager.");
        emit changed();
        return;
    }
    // Only the saved path is dropped; the receipt stays, because Undo takes the path back from it.
    m_lastSavedFile.reset();
    m_resultDeletionError.reset();
    setStatus({}, false);
}

void VideoDownloadController::undoResultDeletion()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_isWorking || !m_deletedResultMoves || !m_resultReceipt)
        return;
    try {
        // The file has to be back in its place before the receipt can check it, so the order is
        // the reverse of deleteResult. A throw from either call keeps the recorded moves, and Undo
        // stays offered.
        ResultTrash::restore(*m_deletedResultMoves);
        m_resultReceipt->verifyCurrentFile();
    } catch (const std::exception&) {
        m_resultDeletionError
            = localized("The downloaded file could not be restored. Check the Trash and try Undo again.");
        emit changed();
        return;
    }
    // With the path set again and the moves cleared, canDeleteResult holds once more and the file
    // can be deleted a second time.
    m_lastSavedFile = m_resultReceipt->file;
    m_deletedResultMoves.reset();
    m_resultDeletionError.reset();
    emit changed();
}

void VideoDownloadController::showProgressLine(const QString& line)
{
    // Every line takes the same queue, so lines from the worker and from the
    // main thread keep their order, and none overtakes the operation's end.
    postToMainThread([self = QPointer(this), line] {
        if (!self)
            return;
        QString text = localized(line);
        // The test looks at the localized text, the one the user would see. Unless the setting
        // allows such details, the whole line is replaced, not trimmed.
        if (!SettingsKeys::showModelNames.read() && containsTechnicalDetail(text))
            text = localized("Downloading video…");
        // Written directly, not through setStatus, so a progress line leaves m_isError untouched.
        self->m_statusNote = text;
        emit self->changed();
    });
}

void VideoDownloadController::setResultCardDismissed(bool dismissed)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_resultCardDismissed == dismissed)
        return;
    m_resultCardDismissed = dismissed;
    emit changed();
}

bool VideoDownloadController::showsResultCard() const
{
    QM_EXPECT_MAIN_THREAD();
    if (m_isWorking || m_resultCardDismissed)
        return false;
    // The recorded moves alone keep the card visible after a deletion, which leaves Undo within
    // reach.
    return m_lastSavedFile.has_value() || m_deletedResultMoves.has_value();
}

bool VideoDownloadController::canDeleteResult() const
{
    QM_EXPECT_MAIN_THREAD();
    return !m_isWorking && m_lastSavedFile && m_resultReceipt && !m_deletedResultMoves;
}

bool VideoDownloadController::canUndoResultDeletion() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_deletedResultMoves.has_value() && !m_isWorking;
}

QString VideoDownloadController::resultFileName() const
{
    QM_EXPECT_MAIN_THREAD();
    if (m_lastSavedFile)
        return QFileInfo(*m_lastSavedFile).fileName();
    // After a deletion the saved path is gone and only the receipt still names the file.
    if (m_resultReceipt)
        return QFileInfo(m_resultReceipt->file).fileName();
    return {};
}

void VideoDownloadController::showLinkProblem(const QString& note)
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_isWorking)
        setStatus(note, true);
}

void VideoDownloadController::setStatus(const QString& note, bool isError)
{
    // Both fields are written before the signal, so a slot never sees a new note with the old
    // error flag.
    m_statusNote = note;
    m_isError = isError;
    emit changed();
}

bool VideoDownloadController::showFailure(const CausedFailure& failure, const QString& logPrefix,
                                          const QString& fallback)
{
    const bool cancelled = isCancellation(failure.message);
    if (cancelled) {
        setStatus({}, false);
    } else {
        // The log gets the raw message, while the status line gets the text that
        // userFacingErrorMessage makes from the failure and the fallback.
        QuillmarshLog::download.error(logPrefix + failure.message);
        setStatus(userFacingErrorMessage(failure, fallback), true);
    }
    finishWork();
    return cancelled;
}

void VideoDownloadController::finishWork()
{
    // Both are cleared before the signal, so views never see an idle controller that still holds a
    // helper.
    m_isWorking = false;
    m_current.reset();
    emit changed();
}

// Stores the helper the media work has just started, so that Cancel can reach it.
ChildProcessRunner::StartCallback VideoDownloadController::processCallback()
{
    return [self = QPointer(this)](const std::shared_ptr<ChildProcessHandle>& handle) {
        postToMainThread([self, handle] {
            // A handle delivered after the work has ended is dropped; stored, it would leave
            // hasRunningHelper true on an idle controller.
            if (self && self->m_isWorking) {
                self->m_current = handle;
                emit self->changed();
            }
        });
    };
}

QString VideoDownloadController::downloadsFolder() const
{
    return m_environment.downloadsFolder.isEmpty() ? MediaDownloader::VideoDownload::userDownloadsFolder()
                                                   : m_environment.downloadsFolder;
}

} // namespace qm
