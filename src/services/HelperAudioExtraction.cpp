// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/HelperAudioExtraction.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "library/UsageTelemetry.h"
#include "services/ChildOutputPipe.h"
#include "services/ChildProcessHandle.h"
#include "services/DownloadError.h"
#include "services/HelperFailure.h"
#include "services/HelperLocation.h"
#include "services/HelperOutput.h"
#include "services/LineSink.h"
#include "services/PreparedMediaInput.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace qm::MediaDownloader {

namespace {

// Downloads a link's audio by running yt-dlp as a child process and hands the resulting file to
// the media preparer. `extractAudio` first finds or installs the helper, then runs it with an
// output name unique to this call, and `collectOutput` later finds the files by that name.
// Progress lines come from standard output, while standard error is gathered to explain a failure.
// Download failures leave through `failWithCode`, which records a short code for telemetry and
// throws the message meant for the user.
constexpr qsizetype loggedErrorCharacters = 400;

[[noreturn]] void failWithCode(const QString& code, const QString& message)
{
    // Stored before the throw, so the code is already in place when a caller catches the error.
    UsageTelemetry::FailureBox::shared().store(code);
    throw DownloadError(message);
}

// Only the newest non-empty line of each chunk is reported.
void reportLastLine(const QByteArray& chunk, const HelperAudioExtraction::ProgressCallback& progress)
{
    if (!progress)
        return;
    const auto text = decodeChunk(chunk);
    if (!text)
        return;
    const QStringList lines = splitLines(*text);
    if (lines.isEmpty())
        return;
    // The callback and the line are captured by value, because the posted call may run after the
    // chunk, or the whole extraction, is gone.
    postToMainThread([progress, line = lines.last()] { progress(line); });
}

[[noreturn]] void failForExitStatus(const ChildExitStatus& status, bool stopAsked, const QString& collected)
{
    // Exit code 15 is treated like a death by signal. Either one is a cancellation if a stop was
    // asked for, and a crash otherwise.
    const bool stoppedBySignal = status.signaled() || status.exitCode() == 15;
    if (stoppedBySignal && stopAsked)
        failWithCode(QStringLiteral("cancelled"), DownloadError::cancelled().message());
    if (stoppedBySignal)
        failWithCode(QStringLiteral("ytdlp.crashed"),
                     localizedFromDefaults(QStringLiteral("The download helper stopped unexpectedly. Try the link again.")));
    const QString code = classifyFailure(collected);
    if (needsApplicationUpdate(code))
        failWithCode(code, updateAdvice());
    // With nothing on standard error the text becomes, for example, "yt-dlp exited with code 1".
    // Only the log entry is shortened to 400 characters; the user's message is made from the full
    // text.
    const QString errorText = collected.isEmpty()
        ? QStringLiteral("yt-dlp exited with code ") + QString::number(status.exitCode())
        : collected;
    QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp extract failed: ") + errorText.left(loggedErrorCharacters));
    failWithCode(code, friendlyFailure(errorText));
}

// The helper's info file as metadata; none when it cannot be read or is not a JSON object.
std::optional<VideoMetadata> readInfoFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    return VideoMetadata::fromJson(document.object());
}

} // namespace

HelperAudioExtraction::HelperAudioExtraction(const MediaInputPreparer& preparer)
    : m_preparer(preparer)
{
}

QStringList HelperAudioExtraction::ytDlpArguments(const QString& outputTemplate, const QUrl& url)
{
    // The formats are tried from left to right: an m4a file, then any AAC audio, then whatever
    // audio is best. The "--" ends the options, so the address after it cannot be read as one. The
    // info file requested here is the one `collectOutput` reads.
    return {QStringLiteral("-f"), QStringLiteral("bestaudio[ext=m4a]/bestaudio[acodec^=mp4a]/bestaudio"),
            QStringLiteral("--no-playlist"), QStringLiteral("--no-warnings"), QStringLiteral("--progress"),
            QStringLiteral("--write-info-json"), QStringLiteral("-o"), outputTemplate, QStringLiteral("--"),
            url.toString(QUrl::FullyEncoded)};
}

QString HelperAudioExtraction::helperPath(const QUrl& url, std::stop_token token,
                                          const ProgressCallback& progress) const
{
    if (const auto path = ytDlpPath())
        return *path;
    try {
        ensureHelperInstalled(progress, token);
    } catch (const CancellationError&) {
        // Cancellation keeps its own error type instead of becoming a missing-helper failure.
        UsageTelemetry::FailureBox::shared().store(QStringLiteral("cancelled"));
        throw CancellationError();
    } catch (const DownloadError& error) {
        // Only the host is logged, never the full address.
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp provisioning failed for ")
                                        + (url.host().isEmpty() ? QStringLiteral("?") : url.host()) + QStringLiteral(": ")
                                        + error.message());
        failWithCode(QStringLiteral("ytdlp.missing"), error.message());
    }
    // What was installed runs only when it verifies against the pin.
    if (const auto path = ytDlpPath())
        return *path;
    failWithCode(QStringLiteral("ytdlp.missing"),
                 localizedFromDefaults(QStringLiteral("The download helper is not available in this version of Quillmarsh.")));
}

DownloadResult HelperAudioExtraction::extractAudio(const QUrl& url, std::stop_token token,
                                                   const AwaitedChildProcess::StartCallback& onStart,
                                                   const ProgressCallback& progress) const
{
    const QString executable = helperPath(url, token, progress);
    // The unique name lets `collectOutput` recognise this call's files by prefix in the shared
    // temporary folder. yt-dlp fills in the extension, giving names that end in ".m4a" or
    // ".info.json".
    const QString baseName = QStringLiteral("ostrel-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString outputTemplate = QDir(appTemporaryFolder()).filePath(baseName) + QStringLiteral(".%(ext)s");

    ChildOutputPipe standardOutput([&progress](const QByteArray& chunk) { reportLastLine(chunk, progress); });
    // Declared before the pipe whose callback refers to it, so it is destroyed after that pipe.
    LineSink errorSink;
    ChildOutputPipe standardError([&errorSink](const QByteArray& chunk) { collectText(chunk, errorSink); });
    auto child = AwaitedChildProcess::create({executable, ytDlpArguments(outputTemplate, url), -1,
                                              standardOutput.writeDescriptor(), standardError.writeDescriptor()});
    std::shared_ptr<ChildProcessHandle> handle;
    const ChildExitStatus status = child->run(token, [&](const std::shared_ptr<ChildProcessHandle>& started) {
        handle = started;
        if (onStart)
            onStart(started);
    });
    // Checked before the exit status, so a cancelled run is not reported as a helper failure.
    throwIfCancelled(token);
    // Finishing hands what is left in each pipe to its chunk callback as well.
    standardOutput.finish();
    // Must come before `errorSink` is read below, or the last lines of the error text could be
    // missing.
    standardError.finish();
    // The handle is empty if the child never reported a start. A stop made through the handle and
    // one made through the child both count as asked for.
    const bool holderStopped = handle && handle->stopRequested();
    if (status.signaled() || status.exitCode() != 0)
        failForExitStatus(status, holderStopped || child->cancellationRequested(), errorSink.joined());
    return collectOutput(baseName, token, progress);
}

DownloadResult HelperAudioExtraction::collectOutput(const QString& baseName, std::stop_token token,
                                                    const ProgressCallback& progress) const
{
    const QDir folder(appTemporaryFolder());
    const QStringList names = folder.entryList(QDir::Files);
    std::optional<VideoMetadata> metadata;
    std::optional<QString> audio;
    bool infoRead = false;
    for (const QString& name : names) {
        if (!name.startsWith(baseName))
            continue;
        const bool isInfo = name.endsWith(QStringLiteral(".info.json"));
        if (isInfo && !infoRead) {
            // Set even when the file does not parse, so only the first info file is considered.
            // Missing metadata does not fail the download.
            infoRead = true;
            metadata = readInfoFile(folder.filePath(name));
        } else if (!isInfo && !name.endsWith(QStringLiteral(".part")) && !audio) {
            audio = folder.filePath(name);
        }
    }
    // Reached even though the helper exited with zero, since success is judged by the file and not
    // by the status alone.
    if (!audio)
        failWithCode(QStringLiteral("ytdlp.noAudio"), QStringLiteral("yt-dlp completed but no audio file was produced."));
    if (progress)
        progress(localizedFromDefaults(QStringLiteral("Preparing the audio locally…")));
    PreparedMediaInput prepared;
    try {
        prepared = m_preparer.prepare(*audio, token);
    } catch (...) {
        // The download is removed on any failure, cancellation included, and the original error is
        // passed on unchanged.
        QFile::remove(*audio);
        throw;
    }
    // The preparer may return the very file it was given, so the download is deleted only when the
    // result is a different one.
    if (prepared.url != *audio)
        QFile::remove(*audio);
    return {prepared.url, metadata};
}

} // namespace qm::MediaDownloader
