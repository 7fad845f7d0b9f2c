// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/HelperAudioExtraction.h"

#include "core/TemporaryItemPrefix.h"
#include "services/media/helper/HelperLinkArgument.h"
#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/AppFolders.h"
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "library/UsageTelemetry.h"
#include "services/media/DownloadError.h"
#include "services/media/helper/HelperFailure.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/HelperOutput.h"
#include "services/media/helper/HelperLinkRun.h"
#include "services/media/LineSink.h"
#include "services/media/PreparedMediaInput.h"
#include "services/media/WebLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cerrno>
#include <system_error>

namespace qm::MediaDownloader {

namespace {

constexpr qsizetype loggedErrorCharacters = 400;

[[noreturn]] void failWithCode(UsageTelemetry::FailureBox& failures, const QString& code, const QString& message)
{
    failures.store(code);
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
    postToMainThread([progress, line = lines.last()] { progress(line); });
}

[[noreturn]] void failForExitStatus(UsageTelemetry::FailureBox& failures, const ChildExitStatus& status,
                                    bool stopAsked, const QString& collected)
{
    const bool stoppedBySignal = status.signaled() || status.exitCode() == 15;
    if (stoppedBySignal && stopAsked)
        failWithCode(failures, QStringLiteral("cancelled"), DownloadError::cancelled().message());
    if (stoppedBySignal)
        failWithCode(failures, QStringLiteral("ytdlp.crashed"),
                     localizedFromDefaults(QStringLiteral("The download helper stopped unexpectedly. Try the link again.")));
    // A full disk is the system's failure, not the site's: it is told as such.
    if (reportsFullDisk(collected)) {
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp extract failed: ") + collected.left(loggedErrorCharacters));
        failures.store(QStringLiteral("disk.full"));
        throw std::system_error(ENOSPC, std::generic_category(), "the download helper could not write its file");
    }
    const QString code = classifyFailure(collected);
    if (needsApplicationUpdate(code))
        failWithCode(failures, code, updateAdvice());
    const QString errorText = collected.isEmpty()
        ? QStringLiteral("yt-dlp exited with code ") + QString::number(status.exitCode())
        : collected;
    QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp extract failed: ") + errorText.left(loggedErrorCharacters));
    // The format choice falls back to formats with picture and sound: none
    // was there either, so the page has no sound to give.
    if (code == QStringLiteral("ytdlp.formatGone"))
        failWithCode(failures, code, localizedFromDefaults(failureCauseKey(FailureCause::linkHasNoSound)));
    failWithCode(failures, code, friendlyFailure(errorText));
}

// The helper's info file as metadata; none when it cannot be read, is too large
// or is not a JSON object.
std::optional<VideoMetadata> readInfoFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QByteArray> bytes = readAtMost(file, VideoMetadata::maximumInfoJsonBytes);
    return bytes ? VideoMetadata::parse(*bytes) : std::nullopt;
}

// The private folder of one run: removed with everything in it unless the run
// succeeded, and then emptied of all but the file handed to the caller.
struct RunFolder {
    explicit RunFolder(QString folder) : path(std::move(folder)) {}
    ~RunFolder()
    {
        if (!kept && !path.isEmpty())
            QDir(path).removeRecursively();
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    void keepOnly(const QString& file)
    {
        QDir folder(path);
        if (QFileInfo(file).absolutePath() != folder.absolutePath())
            return;  // preparation wrote a new file elsewhere: the whole folder goes
        kept = true;
        for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (folder.filePath(name) == file)
                continue;
            QFileInfo(folder.filePath(name)).isDir() ? QDir(folder.filePath(name)).removeRecursively()
                                                    : folder.remove(name);
        }
    }

    QString path;
    bool kept = false;
};

} // namespace

HelperAudioExtraction::HelperAudioExtraction(const MediaInputPreparer& preparer, UsageTelemetry::FailureBox& failures,
                                             LocalAddressJudge isLocal)
    : m_preparer(preparer), m_failures(failures), m_isLocal(std::move(isLocal))
{
}

QStringList HelperAudioExtraction::ytDlpArguments(const QString& outputTemplate, const QUrl& url)
{
    // Sound alone where the site offers it; else the best format with picture
    // and sound together (most pages that are not video sites offer only
    // those), whose sound media preparation takes out.
    return {QStringLiteral("-f"), QStringLiteral("bestaudio[ext=m4a]/bestaudio[acodec^=mp4a]/bestaudio/best"),
            QStringLiteral("--no-playlist"), QStringLiteral("--no-warnings"), QStringLiteral("--progress"),
            QStringLiteral("--write-info-json"), QStringLiteral("-o"), outputTemplate, QStringLiteral("--"),
            helperLinkArgument(url)};
}

QString HelperAudioExtraction::helperPath(const QUrl& url, std::stop_token token,
                                          const ProgressCallback& progress) const
{
    // The installation's status lines, less their "helper:" tag, go on like
    // the helper's own progress lines.
    const auto status = [&progress](const QString& line) {
        if (progress)
            progress(line.startsWith(QStringLiteral("helper:")) ? line.mid(7) : line);
    };
    try {
        return requireHelper(status, token);
    } catch (const CancellationError&) {
        m_failures.store(QStringLiteral("cancelled"));
        throw CancellationError();
    } catch (const std::exception& error) {
        // The installation's own error (or "Cancelled" from its cancel button) is shown unchanged.
        const QString description = QString::fromUtf8(error.what());
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp provisioning failed for ") + siteOf(url)
                                        + QStringLiteral(": ") + description);
        failWithCode(m_failures, QStringLiteral("ytdlp.missing"), description);
    }
}

DownloadResult HelperAudioExtraction::extractAudio(const QUrl& url, std::stop_token token,
                                                   const ChildProcessRunner::StartCallback& onStart,
                                                   const ProgressCallback& progress) const
{
    if (!isWebLink(url))
        throw DownloadError(localizedFromDefaults(QStringLiteral("Only web links (http or https) can be downloaded.")));
    const QString executable = helperPath(url, token, progress);
    // Each run writes into a private folder of its own, so no run can pick up
    // another run's files, and nothing of a failed run is left behind.
    RunFolder folder(createAppTemporaryFolder(TemporaryItemPrefix::linkDownload.toString()));
    if (folder.path.isEmpty())
        throw DownloadError(localizedFromDefaults(QStringLiteral("The temporary folder could not be created.")));
    const QString baseName = QFileInfo(folder.path).fileName();
    const QString outputTemplate = QDir(folder.path).filePath(baseName) + QStringLiteral(".%(ext)s");

    HelperLinkRun helper(url, m_isLocal);
    LineSink errorSink;
    const HelperRunOutcome run = helper.runReading(
        executable, ytDlpArguments(outputTemplate, url),
        [&progress](const QByteArray& chunk) { reportLastLine(chunk, progress); }, errorSink, onStart, token);
    if (run.status.signaled() || run.status.exitCode() != 0) {
        if (helper.refusedTarget())
            m_failures.store(QStringLiteral("link.local"));
        helper.throwIfRefused();
        failForExitStatus(m_failures, run.status, run.stopAsked, errorSink.joined());
    }
    DownloadResult result = collectOutput(folder.path, baseName, token, progress);
    folder.keepOnly(result.audioFile);
    return result;
}

DownloadResult HelperAudioExtraction::collectOutput(const QString& runFolder, const QString& baseName,
                                                    std::stop_token token, const ProgressCallback& progress) const
{
    const QDir folder(runFolder);
    const QStringList names = folder.entryList(QDir::Files);
    std::optional<VideoMetadata> metadata;
    std::optional<QString> audio;
    bool infoRead = false;
    for (const QString& name : names) {
        if (!name.startsWith(baseName))
            continue;
        const bool isInfo = name.endsWith(QStringLiteral(".info.json"));
        if (isInfo && !infoRead) {
            infoRead = true;
            metadata = readInfoFile(folder.filePath(name));
        } else if (!isInfo && !name.endsWith(QStringLiteral(".part")) && !audio) {
            audio = folder.filePath(name);
        }
    }
    if (!audio)
        failWithCode(m_failures, QStringLiteral("ytdlp.noAudio"),
                     QStringLiteral("yt-dlp completed but no audio file was produced."));
    if (progress)
        progress(localizedFromDefaults(QStringLiteral("Preparing the audio locally…")));
    const PreparedMediaInput prepared = m_preparer.prepare(*audio, token);
    return {prepared.url, metadata};
}

} // namespace qm::MediaDownloader
