// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/HelperChannelBatchController.h"

#include "base/CancellationError.h"
#include "base/JsonFields.h"
#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/LockedInt.h"
#include "base/RequiredCollaborator.h"
#include "core/MenuBarNotifications.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/SanitizedFileName.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/ProductHealthControl.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/process/ChildProcessHandle.h"
#include "services/media/DownloadedMediaRemoval.h"
#include "services/media/MediaDownloader.h"
#include "services/media/WebLink.h"
#include "services/output/TemporaryFileSweep.h"
#include "services/sources/ChannelBatchTranscription.h"
#include "services/sources/HelperCommentsDownloader.h"
#include "services/transcription/CommentsFile.h"
#include "services/transcription/FileRunErrorText.h"
#include "speech/Notifier.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Files a failed download left behind are swept once they are this old.
constexpr double orphanAgeSeconds = 1800;

// English: the user-facing message looks it up itself.
QString fallbackReason()
{
    return QStringLiteral("This item could not be processed. Open diagnostics for technical details.");
}

// A log line names a link without its query, which can carry tokens.
QString loggedLink(const QUrl& url)
{
    return MediaDownloader::loggableLink(url);
}

// The callback keeps a reference to the tracker, so the tracker must outlive the run it is given
// to. Holding the child there is what lets stop() and the destructor, on another thread, terminate
// a helper while the worker is waiting for it.
ChildProcessRunner::StartCallback holdIn(HeldChildProcess& tracker)
{
    return [&tracker](const std::shared_ptr<ChildProcessHandle>& child) { tracker.hold(child); };
}

} // namespace

// What the worker walks: fixed when the batch starts.
struct HelperChannelBatchController::Batch {
    QString channelName;
    QList<MediaDownloader::ChannelVideo> videos;
    QUuid folderID;
    QString folder;
    SavedBatchItems saved;
    std::shared_ptr<ChannelBatchTranscription> transcription;
    std::shared_ptr<CommentsDownloader> comments;
    std::stop_token downloadStop;
    std::function<void()> finished;
};

HelperChannelBatchController::HelperChannelBatchController(Dependencies dependencies, QObject* parent)
    : ChannelBatchController(parent), m_deps(std::move(dependencies))
{
    requiredCollaborator(m_deps.history, "HelperChannelBatchController", "Library");
    requiredCollaborator(m_deps.navigation, "HelperChannelBatchController", "navigation notifier");
    requiredCollaborator(m_deps.defaults, "HelperChannelBatchController", "user defaults");
    if (!m_deps.historyRoot)
        throw std::logic_error("HelperChannelBatchController was made without its transcripts' root");
    if (!m_deps.download)
        m_deps.download = &MediaDownloader::download;
    if (!m_deps.comments)
        m_deps.comments = std::make_shared<HelperCommentsDownloader>();
    if (!m_deps.removeMedia)
        m_deps.removeMedia = &removeDownloadedMedia;
    if (!m_deps.sweepTemporaryFiles)
        m_deps.sweepTemporaryFiles = [](double age) { return sweepTemporaryFiles(age); };
}

HelperChannelBatchController::~HelperChannelBatchController()
{
    // A batch still running is stopped; its transcription is waited for.
    m_cancelled = true;
    // m_cancelled is set before the download is ended, so when the download returns early the
    // worker already sees the stop and goes on to no further item.
    m_downloadStop.request_stop();
    m_processTracker.terminate();
    // The worker uses the members through `this`, so it has to end before they are destroyed. What
    // it posted to the main thread and has not run yet finds its QPointer null and does nothing.
    if (m_worker.joinable())
        m_worker.join();
}

void HelperChannelBatchController::setTranscription(std::shared_ptr<ChannelBatchTranscription> transcription)
{
    m_transcription = std::move(transcription);
}

void HelperChannelBatchController::setProductHealth(std::function<ProductHealthControl*()> productHealth)
{
    m_productHealth = std::move(productHealth);
}

ProductHealthControl* HelperChannelBatchController::productHealth() const
{
    // Looked up at the moment of use, and null when no getter was set or the getter gives none;
    // callers check for it.
    return m_productHealth ? m_productHealth() : nullptr;
}

QString HelperChannelBatchController::channelFolder(const QString& root, const QString& channelName)
{
    const QString rootPath = QDir::cleanPath(root);
    // With the root "/lib/out", a sanitized name of ".." would clean to "/lib" and an empty one to
    // "/lib/out" itself. Neither has the root as its parent, so the check below turns both into
    // "/lib/out/Untitled". A name with a leading dot goes the same way.
    const QString folder = QDir::cleanPath(rootPath + u'/' + sanitizedFileName(channelName, 80));
    // The name comes from the remote listing: whatever it holds, the folder
    // is one level inside the root.
    if (QFileInfo(folder).path() != rootPath || QFileInfo(folder).fileName().startsWith(u'.'))
        return rootPath + QStringLiteral("/Untitled");
    return folder;
}

bool HelperChannelBatchController::start(const MediaDownloader::ChannelMetadata& listing,
                                         std::function<void()> finished)
{
    // The batch keeps its own share of the transcription, so a later setTranscription changes the
    // next batch and not the one running.
    const std::shared_ptr<ChannelBatchTranscription> transcription = m_transcription;
    // When nothing is started, `finished` runs at once, inside this call, so a caller waiting for
    // the end is not left hanging. For a batch that does start, it comes later from the event
    // loop.
    if (!transcription || listing.videos.isEmpty() || m_running) {
        if (finished)
            finished();
        return false;
    }
    if (m_worker.joinable())
        m_worker.join(); // the last batch's worker has posted its end already
    m_cancelled = false;
    // A stop source that was stopped stays stopped; without a new one, the downloads after a
    // stop() would begin with a stop already requested.
    m_downloadStop = std::stop_source();
    m_running = true;
    m_lastMetadata = listing;
    m_channelName = listing.title;
    m_total = static_cast<int>(listing.videos.size());
    recordEvent(QStringLiteral("batch.started"), {{QStringLiteral("videos"), double(m_total)}}, {});
    m_processed = 0;
    m_skipped = 0;
    m_queue.clear();
    // The queue follows the listing's order one to one. The worker addresses queue items by their
    // index in the listing, so the two must not be reordered or filtered apart.
    for (const MediaDownloader::ChannelVideo& video : listing.videos)
        m_queue.append({QUuid::createUuid(), video.title, BatchItemState::of(BatchItemState::Kind::queued), {}});
    m_lastFolderID = QUuid::createUuid();
    m_currentTitle.clear();
    m_note = QStringLiteral("0 / ") + QString::number(m_total);

    // What the worker needs from the library and from this object's own fields is copied here on
    // the main thread, so walk does not read them while the main thread may change them.
    auto batch = std::make_shared<Batch>();
    batch->channelName = listing.title;
    batch->videos = listing.videos;
    batch->folderID = *m_lastFolderID;
    batch->folder = channelFolder(m_deps.historyRoot(), listing.title);
    batch->saved.addLibraryItems(m_deps.history->items(), listing.title);
    batch->transcription = transcription;
    batch->comments = m_deps.comments;
    batch->downloadStop = m_downloadStop.get_token();
    batch->finished = std::move(finished);
    emit changed();
    // Started last, once the batch and the shown state are complete. The function takes no stop
    // token, so jthread's own stop request has no effect on it; stopping goes through m_cancelled,
    // the download's token and the process tracker.
    m_worker = std::jthread([this, batch] { walk(batch); });
    return true;
}

// Runs on the worker thread and takes the items in listing order. The counts live in a local
// tally, and what the user sees travels through publish to the main thread. A stop is noticed
// between items here and once more after a download. The sweep and finish run after a stop too,
// the summary does not.
void HelperChannelBatchController::walk(const std::shared_ptr<Batch>& batch)
{
    // The folder is read here rather than in start, which keeps the disk work off the main thread.
    // Its titles join the library items that start has added, and both must be in before the first
    // lookup.
    batch->saved.addFileTitles(SavedBatchItems::titlesOfFileNames(SavedBatchItems::fileNamesIn(batch->folder)));
    if (!batch->saved.isEmpty()) {
        QuillmarshLog::transcribe.info(QStringLiteral("Channel batch: found %1 existing transcripts for '%2' — will skip")
                                           .arg(batch->saved.size())
                                           .arg(batch->channelName));
    }
    const int total = static_cast<int>(batch->videos.size());
    Tally tally;
    for (int i = 0; i < total; ++i) {
        // tally.processed includes items passed over: a stop noticed after two transcribed and one
        // skipped item of ten gives "Stopped at 3 / 10".
        if (m_cancelled) {
            const QString note = QStringLiteral("Stopped at ") + QString::number(tally.processed) + QStringLiteral(" / ")
                                 + QString::number(total);
            publish([note](HelperChannelBatchController& c) { c.m_note = note; });
            break;
        }
        if (batch->saved.contains(batch->videos.at(i))) {
            passOver(*batch, i, tally);
            continue;
        }
        announceItem(*batch, i, tally);
        processItem(*batch, i, tally);
        tally.processed = i + 1;
        publish([i](HelperChannelBatchController& c) { c.m_processed = i + 1; });
    }
    // This comes before finish posts the end. Until that is handled start refuses another batch,
    // so the sweep cannot run beside a new batch's downloads.
    sweepOrphans(*batch);
    if (!m_cancelled)
        summarise(*batch, tally);
    finish(*batch, tally);
}

void HelperChannelBatchController::passOver(const Batch& batch, int index, Tally& tally)
{
    const QString& title = batch.videos.at(index).title;
    // Counted before the note is built, so the note includes this item: the third of ten, with one
    // skipped before it, reads "3 / 10 · 2 skipped · already done: " and the title.
    ++tally.skipped;
    tally.processed = index + 1;
    const QString note = QString::number(index + 1) + QStringLiteral(" / ") + QString::number(batch.videos.size())
                         + QStringLiteral(" · ") + QString::number(tally.skipped)
                         + QStringLiteral(" skipped · already done: ") + title;
    // The tally and title are captured by value: the change runs later on the main thread, when
    // the worker may have moved on to another item.
    publish([note, tally, title](HelperChannelBatchController& c) {
        c.m_currentTitle = title;
        c.m_skipped = tally.skipped;
        c.m_processed = tally.processed;
        c.m_note = note;
    });
    setItemState(index, BatchItemState::of(BatchItemState::Kind::skipped));
}

void HelperChannelBatchController::announceItem(const Batch& batch, int index, const Tally& tally)
{
    const QString& title = batch.videos.at(index).title;
    QString note = QString::number(index + 1) + QStringLiteral(" / ") + QString::number(batch.videos.size());
    if (tally.skipped > 0)
        note += QStringLiteral(" · ") + QString::number(tally.skipped) + QStringLiteral(" skipped");
    note += QStringLiteral(" · ") + title;
    // m_processed gets the number of items before this one, while the note counts this one in: at
    // index 4 of 10 the note begins "5 / 10" and m_processed is 4.
    publish([index, note, title](HelperChannelBatchController& c) {
        c.m_currentTitle = title;
        c.m_processed = index;
        c.m_note = note;
    });
}

void HelperChannelBatchController::sweepOrphans(const Batch& batch)
{
    // Files of failed downloads; only while no transcription may still read one.
    if (batch.transcription->isBusy())
        return;
    const int swept = m_deps.sweepTemporaryFiles(orphanAgeSeconds);
    if (swept > 0)
        QuillmarshLog::transcribe.info(QStringLiteral("Channel batch: swept %1 orphan temp files").arg(swept));
}

bool HelperChannelBatchController::downloadItem(const Batch& batch, int index,
                                                MediaDownloader::DownloadResult& result)
{
    const MediaDownloader::ChannelVideo& video = batch.videos.at(index);
    // A fraction of -1 stands for progress not known yet, the same value reportDownloadProgress
    // gives for a line without a percentage.
    setItemState(index, BatchItemState::downloading(-1));
    // Starts at -2, which no line can produce (they give -1 or 0 to 100), so the first progress
    // line gets past the check for an unchanged percent.
    auto lastPercent = std::make_shared<LockedInt>(-2);
    QPointer<HelperChannelBatchController> self(this);
    try {
        // The link is the listing's; only a web link is handed to the helper.
        if (!MediaDownloader::isWebLink(video.url))
            throw std::runtime_error("Not a web link");
        result = m_deps.download(video.url, batch.downloadStop, holdIn(m_processTracker),
                                 [lastPercent, self, index](const QString& line) {
                                     reportDownloadProgress(line, *lastPercent, self, index);
                                 });
    } catch (...) {
        m_processTracker.clear();
        // The text and the cause are both taken from the exception while it is being handled. The
        // log gets the raw text, and setItemState makes the user's sentence from the same failure.
        const CausedFailure failure{failureText(std::current_exception()), failureCauseOf(std::current_exception())};
        QuillmarshLog::transcribe.error(QStringLiteral("Channel batch: failed to process ") + loggedLink(video.url)
                                        + QStringLiteral(": ") + failure.message);
        setItemState(index, BatchItemState::of(BatchItemState::Kind::failed), failure);
        return false;
    }
    // Cleared on success as on failure, so a later terminate() is not aimed at this download's
    // child.
    m_processTracker.clear();
    return true;
}

// Takes one item through download, transcription and comments on the worker thread. The order
// matters: the comments start before the transcription so that both run side by side, they are
// waited for before the item ends, and the media file is removed last, when the transcription has
// returned.
void HelperChannelBatchController::processItem(const Batch& batch, int index, Tally& tally)
{
    const MediaDownloader::ChannelVideo& video = batch.videos.at(index);
    MediaDownloader::DownloadResult download;
    if (!downloadItem(batch, index, download)) {
        ++tally.failed;
        return;
    }
    // The stop came when the download had already succeeded. The item goes back to queued rather
    // than failed, neither tally changes, and the audio is removed because no transcription will
    // follow.
    if (m_cancelled) {
        setItemState(index, BatchItemState::of(BatchItemState::Kind::queued));
        m_deps.removeMedia(download.audioFile);
        return;
    }
    // The title found by the download wins over the listing's, and it also names the comments
    // file, so transcript and comments go by the same title.
    const QString title =
        download.metadata && download.metadata->title ? *download.metadata->title : video.title;
    // The saved item keeps the link the batch knows it by, so a later check
    // passes over it whatever title it was saved under.
    if (download.metadata && !download.metadata->webpageURL)
        download.metadata->webpageURL = video.url.toString(QUrl::FullyEncoded);
    setItemState(index, BatchItemState::of(BatchItemState::Kind::transcribing));

    std::optional<std::future<CommentsDownloader::FetchResult>> comments = startComments(batch, video, title);
    // Reset before the job so that the flag read after it speaks for this item and not for an
    // earlier one.
    batch.transcription->setLastJobFailed(false);
    const bool saved =
        batch.transcription->transcribeMedia(download.audioFile, title, batch.folderID, batch.channelName, download.metadata);
    reportOutcome(saved, batch.transcription->lastJobFailed());
    // Waited for whether or not the transcript was saved: the fetch holds references to the batch
    // and the video.
    if (comments)
        saveComments(batch, video, title, *comments);
    if (saved) {
        ++tally.done;
        setItemState(index, BatchItemState::of(BatchItemState::Kind::done));
    } else {
        ++tally.failed;
        const CausedFailure failure = batch.transcription->progressFailure();
        QuillmarshLog::transcribe.error(QStringLiteral("Channel batch: transcription failed for ")
                                        + loggedLink(video.url) + QStringLiteral(": ") + failure.message);
        setItemState(index, BatchItemState::of(BatchItemState::Kind::failed), failure);
    }
    m_deps.removeMedia(download.audioFile);
}

void HelperChannelBatchController::reportOutcome(bool saved, bool engineFailed)
{
    QPointer<HelperChannelBatchController> self(this);
    postToMainThread([self, saved, engineFailed] {
        // Looked up inside the posted call, so both the controller and its getter are used on the
        // main thread. A job that was not saved without the engine having failed is reported as
        // neither success nor failure.
        ProductHealthControl* health = self ? self->productHealth() : nullptr;
        if (!health)
            return;
        if (saved)
            health->reportTaskSucceeded(FeedbackContext::transcription);
        else if (engineFailed)
            health->reportOperationFailure(FeedbackContext::transcription, FeedbackErrorCode::engineFailed);
    });
}

std::optional<std::future<CommentsDownloader::FetchResult>> HelperChannelBatchController::startComments(
    const Batch& batch, const MediaDownloader::ChannelVideo& video, const QString& title)
{
    const UserDefaults& defaults = *m_deps.defaults;
    if (!SettingsKeys::downloadComments.read(defaults) || !batch.comments || !batch.comments->isAvailable())
        return std::nullopt;
    // Read before the fetch starts, so a change of the setting affects the next item.
    const qint64 cap = SettingsKeys::commentsCap.read(defaults);
    // Runs while the item is transcribed; the item waits for it before it ends.
    return std::async(std::launch::async, [&batch, &video, title, cap, this] {
        return batch.comments->fetch(video.url, title, cap, holdIn(m_processTracker));
    });
}

void HelperChannelBatchController::saveComments(const Batch& batch, const MediaDownloader::ChannelVideo& video,
                                                const QString& title,
                                                std::future<CommentsDownloader::FetchResult>& comments)
{
    try {
        // get() waits for the fetch and throws again here whatever it threw on its own thread. A
        // failure is logged and goes no further: the item's state and the tally depend on the
        // transcript alone.
        const CommentsDownloader::FetchResult result = comments.get();
        m_processTracker.clear();
        writeCommentsFile(batch.folder, title, result.text);
    } catch (...) {
        m_processTracker.clear();
        // A stop terminates the helper, so an error after it is expected and stays out of the log.
        if (!m_cancelled) {
            QuillmarshLog::transcribe.error(QStringLiteral("Channel batch: comments failed for ") + loggedLink(video.url)
                                            + QStringLiteral(": ") + failureText(std::current_exception()));
        }
    }
}

void HelperChannelBatchController::summarise(const Batch& batch, const Tally& tally)
{
    // The count goes in twice: once to pick the wording for that number, once to fill its
    // placeholder.
    const auto counted = [](const char* key, int count) {
        return formatPlaceholders(localizedCount(QString::fromUtf8(key), count), {QString::number(count)});
    };
    // The saved count appears even at zero, the other two when above zero. In English, 3 done, 1
    // failed and 2 skipped give "Done · 3 saved, 1 failed, 2 already existed"; the notification's
    // body carries the same list after the channel's name.
    QStringList parts{counted("%d saved", tally.done)};
    if (tally.failed > 0)
        parts << counted("%d failed", tally.failed);
    if (tally.skipped > 0)
        parts << counted("%d already existed", tally.skipped);
    const QString joined = parts.join(QStringLiteral(", "));
    const QString note = localizedFromDefaults(QStringLiteral("Done · ")) + joined;
    publish([note](HelperChannelBatchController& c) { c.m_note = note; });
    const QString title = localizedFromDefaults(tally.failed > 0 ? QStringLiteral("Channel batch finished with failures")
                                                                 : QStringLiteral("Channel batch finished"));
    const QString body = batch.channelName + QStringLiteral(": ") + joined;
    NotificationCenter& center = m_deps.notifications ? *m_deps.notifications : NotificationCenter::current();
    const UserDefaults& defaults = *m_deps.defaults;
    Notifier::post(title, body, center, defaults);
}

void HelperChannelBatchController::finish(const Batch& batch, const Tally& tally)
{
    // Read on the worker as the batch ends, so a stop() that arrives before the posted change runs
    // does not mark a completed batch as stopped.
    const bool stopped = m_cancelled;
    std::function<void()> finished = batch.finished;
    // The worker's last post. m_running goes false on the main thread here, and from then on start
    // and clear are accepted again.
    publish([tally, stopped, finished](HelperChannelBatchController& c) {
        c.m_running = false;
        c.m_currentTitle.clear();
        QuillmarshLog::transcribe.info(QStringLiteral("Channel batch ended: ") + c.m_note);
        c.recordEvent(QStringLiteral("batch.finished"),
                      {{QStringLiteral("videos"), double(c.m_total)},
                       {QStringLiteral("done"), double(tally.done)},
                       {QStringLiteral("failed"), double(tally.failed)},
                       {QStringLiteral("skipped"), double(c.m_skipped)}},
                      {{QStringLiteral("stopped"), stopped ? QStringLiteral("yes") : QStringLiteral("no")}});
        // Queued rather than called, so it runs after publish has emitted changed() and may itself
        // start the next batch. Bound to the controller, it is dropped if the controller is
        // destroyed first.
        if (finished)
            QMetaObject::invokeMethod(&c, finished, Qt::QueuedConnection);
    });
}

// The worker's way to change what is shown: the change runs on the main thread, followed by
// changed(). The pointer is tested there and not on the worker, because the controller may go away
// between the post and the call. A change must capture its data by value, since the worker does
// not wait for it.
void HelperChannelBatchController::publish(std::function<void(HelperChannelBatchController&)> change)
{
    QPointer<HelperChannelBatchController> self(this);
    postToMainThread([self, change = std::move(change)] {
        if (!self)
            return;
        change(*self);
        emit self->changed();
    });
}

void HelperChannelBatchController::setItemState(int index, BatchItemState state,
                                               const std::optional<CausedFailure>& failure)
{
    // The item keeps the sentence shown for its failure, and the cause beside
    // it for the queue's row.
    const bool failed = state.kind == BatchItemState::Kind::failed && failure;
    const std::optional<QString> error =
        failed ? std::optional(userFacingErrorMessage(*failure, fallbackReason())) : std::nullopt;
    const std::optional<FailureCause> cause = failed ? failure->cause : std::nullopt;
    publish([index, state, error, cause](HelperChannelBatchController& c) {
        if (index < 0 || index >= c.m_queue.size())
            return;
        // The error and cause are overwritten with the state, so moving to a state other than
        // failed clears what an earlier failure left.
        BatchQueueItem& item = c.m_queue[index];
        item.state = state;
        item.error = error;
        item.errorCause = cause;
    });
}

// Runs for each line the download reports. "42.7%" gives the fraction 0.427 and the whole percent
// 42; a following "42.9%" has the same whole percent and posts nothing, which spares the main
// thread a flood of updates. A line without a readable number, such as "1.2.3%", gives -1 for
// both.
void HelperChannelBatchController::reportDownloadProgress(const QString& line, LockedInt& lastPercent,
                                                          QPointer<HelperChannelBatchController> controller, int index)
{
    static const QRegularExpression percentage(QStringLiteral("[0-9.]+%"));
    const QRegularExpressionMatch match = percentage.match(line);
    bool isNumber = false;
    const double value = match.hasMatch() ? match.captured().chopped(1).toDouble(&isNumber) : 0.0;
    double fraction = -1;
    qint64 percent = -1;
    if (isNumber && std::isfinite(value)) {
        // The helper never reports past 100 %; a larger figure is read as done.
        const double clamped = std::min(value, 100.0);
        fraction = clamped / 100.0;
        percent = static_cast<qint64>(std::trunc(clamped));
    }
    // exchange stores the new percent and returns the one before in a single step, so comparing
    // and remembering cannot be split by another line.
    if (lastPercent.exchange(percent) == percent)
        return;
    // Posted directly instead of through publish, which would emit changed() even when the item is
    // no longer downloading and stays as it is.
    postToMainThread([controller, index, fraction] {
        if (!controller || index < 0 || index >= controller->m_queue.size())
            return;
        BatchQueueItem& item = controller->m_queue[index];
        // A late line of a finished download does not take the item back.
        if (item.state.kind != BatchItemState::Kind::downloading)
            return;
        item.state = BatchItemState::downloading(fraction);
        emit controller->changed();
    });
}

// Asks for the end and returns without waiting. It sends nothing to the transcription, so an item
// being transcribed is finished first. m_running stays true until the worker's last post arrives.
void HelperChannelBatchController::stop()
{
    if (!m_running)
        return;
    m_cancelled = true;
    m_note = localized(QStringLiteral("Stopping…"));
    m_downloadStop.request_stop();
    m_processTracker.terminate();
    emit changed();
}

void HelperChannelBatchController::clear()
{
    // Refused while a batch runs, because the worker's posted changes address the queue by index.
    if (m_running)
        return;
    // m_lastFolderID is kept, so openLibraryFolder can still find the last batch's items by their
    // folder id; the search by channel name ends with the name cleared here.
    m_queue.clear();
    m_channelName.clear();
    m_note.clear();
    m_currentTitle.clear();
    m_total = 0;
    m_processed = 0;
    m_skipped = 0;
    emit changed();
}

bool HelperChannelBatchController::hasFailedItems() const
{
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [](const BatchQueueItem& item) { return item.state.kind == BatchItemState::Kind::failed; });
}

// Gives the id of the first library item in the batch's folder, not the folder's own id. The
// folder id of the last batch is tried first. A batch that passed over everything saved nothing
// under that id, so the channel's name then finds the items of an earlier one.
std::optional<QUuid> HelperChannelBatchController::libraryFolderID() const
{
    if (!m_lastFolderID)
        return std::nullopt;
    const HistoryStore& history = *m_deps.history;
    for (const HistoryItem& item : history.items()) {
        if (item.folderID == m_lastFolderID)
            return item.id;
    }
    if (!m_channelName.isEmpty()) {
        for (const HistoryItem& item : history.items()) {
            if (item.folderName == m_channelName)
                return item.id;
        }
    }
    return std::nullopt;
}

void HelperChannelBatchController::openLibraryFolder()
{
    // With no matching item in the library, nothing is emitted and the view stays where it is.
    if (const std::optional<QUuid> id = libraryFolderID()) {
        emit m_deps.navigation->ostrelOpenHistory(
            {{QStringLiteral("id"), json::uuidText(*id)}});
    }
}

void HelperChannelBatchController::recordEvent(const QString& name, const QMap<QString, double>& numbers,
                                               const QMap<QString, QString>& tags)
{
    // Without product health the event is dropped, so callers need no check. It is called from
    // start and from finish's posted change, both on the main thread.
    if (ProductHealthControl* health = productHealth())
        health->recordTelemetryEvent(name, numbers, tags);
}

} // namespace qm
