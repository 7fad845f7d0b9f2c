// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/LinkTranscriptionService.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/LockedInt.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/roles/NullProductHealthControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpError.h"
#include "platform/process/ChildProcessHandle.h"
#include "services/media/DownloadError.h"
#include "services/media/MediaDownloader.h"
#include "services/media/WebLink.h"
#include "services/media/helper/YtDlpProvisioner.h"
#include "services/transcription/CommentsDownloader.h"
#include "services/transcription/CommentsFile.h"
#include "services/transcription/FeedbackErrorCodeOf.h"
#include "services/transcription/LinkFailureText.h"
#include "services/transcription/LinkFallbackTitle.h"
#include "services/transcription/LinkDownloadRemoval.h"
#include "services/transcription/NullCommentsDownloader.h"
#include "services/transcription/ProgressNoteRelay.h"
#include "services/transcription/TranscriptionJobs.h"
#include "services/transcription/TranscriptionStatus.h"
#include "speech/Notifier.h"

#include <QRegularExpression>

#include <cmath>
#include <future>

namespace qm {

namespace {

using MediaDownloader::loggableLink;

// Stops when either token does: the caller's stop of this link run, or the
// job's own cancel (the user's Cancel, or the stop of every link run).
class EitherStop {
public:
    EitherStop(const std::stop_token& first, const std::stop_token& second)
        : m_first(first, Stop{&m_source}), m_second(second, Stop{&m_source})
    {
    }
    std::stop_token token() const { return m_source.get_token(); }
    bool stopped() const { return m_source.stop_requested(); }

private:
    struct Stop {
        std::stop_source* source;
        void operator()() const { source->request_stop(); }
    };
    std::stop_source m_source;
    std::stop_callback<Stop> m_first;
    std::stop_callback<Stop> m_second;
};

QString downloadingNote()
{
    return localizedFromDefaults(u"Downloading audio…"_qs);
}

// Every helper child of a run goes into that run's own tracker, so a stop of
// the run ends the child and no other run's.
ChildProcessRunner::StartCallback trackerSink(const LinkTranscriptionService::JobHandle& job)
{
    return [job](const std::shared_ptr<ChildProcessHandle>& child) { job->tracker().hold(child); };
}

QString errorDescription(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MediaDownloader::DownloadError& download) {
        return download.message();
    } catch (const HttpError& http) {
        return http.message();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return u"Unknown error"_qs;
    }
}

bool isCancellation(const std::exception_ptr& error, const QString& description)
{
    return description == u"Cancelled" || qm::isCancellation(error);
}

// A log line may name the link only by scheme, host and path: its query and
// user information can carry tokens and passwords, also inside an error text.
QString loggedText(QString text, const QUrl& url)
{
    const QString safe = loggableLink(url);
    for (const QString& form : {url.toString(QUrl::FullyEncoded), url.toString()}) {
        if (!form.isEmpty())
            text.replace(form, safe);
    }
    return text;
}

QString titleOf(const MediaDownloader::DownloadResult& download, const QUrl& url)
{
    QString title;
    if (download.metadata && download.metadata->title)
        title = *download.metadata->title;
    return title.trimmed().isEmpty() ? linkFallbackTitle(url) : title;
}

// The item keeps the link it came from, port and all, also where the download
// brought no record of its own (a direct link to a media file) or one without
// the link. A password in the link's user information is not kept.
std::optional<VideoMetadata> recordWithLink(std::optional<VideoMetadata> metadata, const QUrl& url)
{
    if (metadata && !metadata->webpageURL.value_or(QString()).isEmpty())
        return metadata;
    if (!metadata)
        metadata.emplace();
    metadata->webpageURL = url.adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded);
    return metadata;
}

using CommentsFetch = std::future<CommentsDownloader::FetchResult>;

// A plain media file has no comment thread, nor has what the helper's generic
// reader took from a page it does not know: asking would only fail.
bool hasCommentThread(const MediaDownloader::DownloadResult& download)
{
    return !download.plainFile
           && !(download.metadata && download.metadata->extractor.value_or(QString()) == u"generic");
}

// Starts fetching the comment thread when comments are wanted and the media
// has one, so it runs while the audio is transcribed; the run waits for it
// only afterwards.
std::optional<CommentsFetch> startComments(CommentsDownloader& downloader, const MediaDownloader::DownloadResult& download,
                                           const QUrl& url, const QString& title,
                                           const LinkTranscriptionService::JobHandle& job)
{
    if (!SettingsKeys::downloadComments.read() || !downloader.isAvailable() || !hasCommentThread(download))
        return std::nullopt;
    const qint64 cap = SettingsKeys::commentsCap.read();
    return std::async(std::launch::async, [&downloader, url, title, cap, job] {
        return downloader.fetch(url, title, cap, trackerSink(job));
    });
}

// Waits for the comment thread, keeps it, and appends its count (or why it
// failed) to the note the transcription left; a stop leaves that note as it was.
void finishComments(TranscriptionStatus& status, CommentsFetch& comments, const QUrl& url, const QString& title,
                    const LinkTranscriptionService::JobHandle& job, const std::stop_token& token)
{
    const QString saved = status.state().progressNote;
    status.setProgressNote(localizedFromDefaults(u"Downloading comments…"_qs));
    try {
        const CommentsDownloader::FetchResult result = comments.get();
        job->tracker().clear();
        writeCommentsFile(commentsFolder(), title, result.text);
        status.setProgressNote(saved + u" · 💬 "_qs + QString::number(result.count));
    } catch (...) {
        job->tracker().clear();
        const std::exception_ptr error = std::current_exception();
        const QString description = errorDescription(error);
        if (token.stop_requested() || isCancellation(error, description)) {
            status.setProgressNote(saved);
            return;
        }
        QuillmarshLog::transcribe.error(u"Comments download failed for "_qs + loggableLink(url) + u": "_qs
                                        + loggedText(description, url));
        status.setProgressNote(saved + u" · ⚠️ "_qs
                               + formatPlaceholders(localizedFromDefaults(u"comments failed: %@"_qs), {description}));
    }
}

} // namespace

LinkTranscriptionService::LinkTranscriptionService(Parts parts, Options options)
    : m_parts(parts), m_options(std::move(options))
{
}

bool LinkTranscriptionService::transcribeLink(const QString& link, bool publishSavedID, std::stop_token token)
{
    std::stop_source run;
    const quint64 key = m_parts.jobs.addRemoteRun(run);
    std::stop_callback forward(token, [run]() mutable { run.request_stop(); });
    const bool succeeded = runLinkTranscription(link, publishSavedID, run.get_token());
    m_parts.jobs.removeRemoteRun(key);
    return succeeded;
}

bool LinkTranscriptionService::runLinkTranscription(const QString& link, bool publishSavedID, std::stop_token token)
{
    const QUrl url(link.trimmed());
    const JobHandle job = m_parts.jobs.begin(TranscriptionJob::Kind::link);
    // The link names the job until its download brings a title: a failure
    // of the download is told under the link, not under the job before it.
    // A link of another scheme carries its content, not a name.
    const QString linkName = MediaDownloader::isWebLink(url) ? linkFallbackTitle(url) : QString();
    m_parts.status.change([&linkName](TranscriptionState& s) {
        s.isRemoteDownloading = true;
        s.progressNote = downloadingNote();
        s.lastSourceName = linkName;
    });
    const EitherStop stop(token, job->token());
    auto lastPercent = std::make_shared<LockedInt>(-2);
    const std::weak_ptr<TranscriptionStatus> status = m_parts.status.weak();
    MediaDownloader::DownloadResult download;
    try {
        download = MediaDownloader::downloadForTranscription(
            url, stop.token(), trackerSink(job), [lastPercent, status](const QString& line) {
                if (const std::optional<QString> note = downloadProgressNote(line, *lastPercent))
                    postProgressNote(status, *note);
            });
    } catch (...) {
        job->tracker().clear();
        failLinkDownload(url, std::current_exception(), stop.stopped());
        endLinkJob(job);
        return false;
    }
    job->tracker().clear();
    if (stop.stopped()) {
        m_parts.status.setProgressNote(localizedFromDefaults(u"Cancelled"_qs));
        removeLinkDownload(download.audioFile);
        endLinkJob(job);
        return false;
    }
    m_parts.status.change([](TranscriptionState& s) {
        s.isRemoteDownloading = false;
        s.progressNote = localizedFromDefaults(u"Transcribing…"_qs);
    });
    const QString title = titleOf(download, url);

    std::optional<CommentsFetch> comments = startComments(commentsDownloader(), download, url, title, job);
    m_parts.status.change([](TranscriptionState& s) { s.lastJobFailed = false; });
    const bool succeeded = m_options.fileStep(download.audioFile, title, recordWithLink(download.metadata, url),
                                              publishSavedID, stop.token());
    reportLinkOutcome(succeeded, stop.stopped());
    if (comments)
        finishComments(m_parts.status, *comments, url, title, job, stop.token());
    removeLinkDownload(download.audioFile);
    endLinkJob(job);
    return succeeded;
}

void LinkTranscriptionService::failLinkDownload(const QUrl& url, const std::exception_ptr& error, bool stopped)
{
    const QString description = errorDescription(error);
    const bool cancelled = stopped || isCancellation(error, description);
    const CausedFailure shown = linkFailure(error, description);
    const QString& userText = shown.message;
    m_parts.status.change([&](TranscriptionState& s) {
        if (cancelled) {
            s.progressNote = localizedFromDefaults(u"Cancelled"_qs);
            s.lastJobFailed = false;
            return;
        }
        s.setFailure(userText, shown.cause);
        s.linkFailureNote = userText;
    });
    if (cancelled)
        return;
    if (const auto code = feedbackErrorCode(error)) {
        postToMainThread([health = productHealth(), code = *code] {
            health->reportOperationFailure(FeedbackContext::transcription, code);
        });
    }
    QuillmarshLog::transcribe.error(u"URL transcription failed for "_qs + loggableLink(url) + u": "_qs
                                    + loggedText(description, url));
    Notifier::post(localizedFromDefaults(u"Transcription could not finish"_qs), userText, notificationCenter(),
                   UserDefaults::standard());
}

void LinkTranscriptionService::reportLinkOutcome(bool succeeded, bool cancelled)
{
    const auto health = productHealth();
    if (succeeded) {
        postToMainThread([health] { health->reportTaskSucceeded(FeedbackContext::transcription); });
    } else if (!cancelled && m_parts.status.state().lastJobFailed) {
        postToMainThread([health] {
            health->reportOperationFailure(FeedbackContext::transcription, FeedbackErrorCode::engineFailed);
        });
    }
}

void LinkTranscriptionService::endLinkJob(const JobHandle& job)
{
    m_parts.jobs.end(job);
    m_parts.status.change([](TranscriptionState& s) { s.isRemoteDownloading = false; });
}

std::optional<QString> LinkTranscriptionService::downloadProgressNote(const QString& line, LockedInt& lastPercent)
{
    // The one-time helper installation names itself and its own percent; the
    // provisioner sends a line only when that percent changes. The audio's
    // percent after it starts afresh, so its first figure is always shown.
    if (line.startsWith(YtDlpProvisioner::preparingText())) {
        lastPercent.setValue(-2);
        return line;
    }
    static const QRegularExpression percentage(u"[0-9.]+%"_qs);
    const QRegularExpressionMatch match = percentage.match(line);
    bool isNumber = false;
    const double value = match.hasMatch() ? match.captured().chopped(1).toDouble(&isNumber) : 0.0;
    // A whole percent past the 64-bit range is no real progress: the line stands as it is.
    if (isNumber && std::isfinite(value) && std::abs(value) < 9.0e18) {
        const auto whole = static_cast<qint64>(std::trunc(value));
        if (lastPercent.exchange(whole) == whole)
            return std::nullopt;
        return downloadingNote() + u' ' + QString::number(whole) + u'%';
    }
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

CommentsDownloader& LinkTranscriptionService::commentsDownloader() const
{
    static NullCommentsDownloader none;
    return m_options.comments ? *m_options.comments : none;
}

std::shared_ptr<ProductHealthControl> LinkTranscriptionService::productHealth() const
{
    static const auto none = std::make_shared<NullProductHealthControl>();
    return m_options.productHealth ? m_options.productHealth : none;
}

NotificationCenter& LinkTranscriptionService::notificationCenter() const
{
    return m_options.notifications ? *m_options.notifications : NotificationCenter::current();
}

} // namespace qm
