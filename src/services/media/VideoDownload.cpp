// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/VideoDownload.h"

#include "services/media/helper/HelperLinkArgument.h"
#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "base/PrivateFolder.h"
#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "platform/FileManager.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/media/DownloadError.h"
#include "services/media/helper/HelperFailure.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/HelperLinkRun.h"
#include "services/media/helper/HelperOutput.h"
#include "services/media/LineSink.h"
#include "services/media/LinkProbe.h"
#include "services/media/MediaMerger.h"
#include "services/media/SavedFileName.h"
#include "services/media/StageBox.h"
#include "services/media/VideoFormats.h"
#include "services/media/VideoProgressReader.h"
#include "services/media/WebLink.h"
#include "services/media/internal/DocumentsPermit.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace qm::MediaDownloader {

namespace {

using namespace std::chrono_literals;

// Downloads a link's video or sound with the yt-dlp helper and saves it under a free name in the
// downloads folder. downloadVideo makes one Run per call, and Run::execute takes it through its
// steps in order: get the helper, probe the link, choose formats, fetch the tracks into a hidden
// work folder, then join, convert or keep them and move the result out. Later steps read the
// probe, selection, folder and base name that earlier ones stored in the Run. What is not moved
// out is deleted with the work folder when execute ends.
constexpr qsizetype loggedErrorCharacters = 400;
constexpr auto noticeReadingTime = 2s;

QString extensionOr(const QString& path, const QString& fallback)
{
    const QString extension = QFileInfo(path).suffix();
    return extension.isEmpty() ? fallback : extension;
}

// Removes the work folder, and only it, on every way out of a run.
class WorkFolder {
public:
    // If creating the folder throws, the object never comes into being and its destructor does not
    // run, so nothing is removed.
    explicit WorkFolder(QString path) : m_path(std::move(path)) { createPrivateFolder(m_path); }
    ~WorkFolder() { QDir(m_path).removeRecursively(); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const { return QDir(m_path).filePath(name); }

private:
    QString m_path;
};

} // namespace

// One run of a video download: the values fixed at its start and its steps.
class VideoDownload::Run {
public:
    // `environment` and `progress` are kept as references, so a Run must not outlive the call that
    // made it; the link, the format and the token are its own copies.
    Run(const Environment& environment, const QUrl& url, const VideoFormat& format, std::stop_token token,
        const ProgressCallback& progress)
        : m_environment(environment)
        , m_clock(requiredCollaborator(environment.clock, "VideoDownload", "clock"))
        , m_start(m_clock.now())
        , m_url(url)
        , m_format(format)
        , m_token(std::move(token))
        , m_progress(progress)
        , m_site(siteOf(url))
        , m_kindTag(format.kind == VideoFormat::Kind::video && format.height != 0 ? QStringLiteral("video")
                                                                                   : QStringLiteral("audio"))
    {
    }

    QString execute(const ChildProcessRunner::StartCallback& onStart);

private:
    QString installHelper();
    void fetchTracks(const WorkFolder& work, const QString& executable, const QString& notice,
                     const ChildProcessRunner::StartCallback& onStart);
    [[noreturn]] void failForExitStatus(const ChildExitStatus& status, bool stopAsked, const QString& errorText);
    QString saveTwoTracks(const WorkFolder& work, const QStringList& listing);
    QString saveOneTrack(const WorkFolder& work, const QStringList& listing);
    std::optional<QString> guarded(const std::function<std::optional<QString>()>& operation);
    QString finish(const QString& saved);

    void report(const QString& text) const
    {
        if (m_progress)
            m_progress(text);
    }
    void record(const QString& name, const QMap<QString, double>& numbers, const QMap<QString, QString>& tags) const
    {
        // The environment's recorder goes before the shared one; with neither set the event is
        // dropped.
        const BetaTelemetryRecorder& recorder = m_environment.record ? m_environment.record : betaTelemetryRecorder();
        if (recorder)
            recorder(name, numbers, tags);
    }
    void recordFailure(const QString& code, const QMap<QString, double>& numbers = {}) const
    {
        record(QStringLiteral("link.download.failed"), numbers,
               {{QStringLiteral("site"), m_site}, {QStringLiteral("code"), code}, {QStringLiteral("kind"), m_kindTag}});
    }
    [[noreturn]] void failWith(const QString& code, const char* key) const
    {
        recordFailure(code);
        throw DownloadError(localizedFromDefaults(key));
    }
    double secondsSinceStart() const
    {
        return std::chrono::duration<double>(m_clock.now() - m_start).count();
    }
    QString joinTag() const { return m_selection.joins() ? QStringLiteral("yes") : QStringLiteral("no"); }
    QString moveIntoDownloads(const QString& file, const QString& suffix, const QString& extension) const
    {
        return moveToFreeName(file, m_downloads, m_baseName, suffix, extension);
    }

    const Environment& m_environment;
    // Has to stay declared before m_start: members are initialised in declaration order, and
    // m_start reads this clock.
    const Clock& m_clock;
    const Clock::TimePoint m_start;
    const QUrl m_url;
    const VideoFormat m_format;
    const std::stop_token m_token;
    const ProgressCallback& m_progress;
    const QString m_site;
    const QString m_kindTag;
    // From here on the members are filled in by execute: the probe, then the selection, then the
    // folder, and the base name only after the fetch. joinTag and moveIntoDownloads read them, so
    // neither has a meaning earlier.
    ProbeInfo m_probe;
    FormatSelection m_selection;
    QString m_downloads;
    QString m_baseName;
};

VideoDownload::VideoDownload(Environment environment)
    : m_environment(std::move(environment))
{
}

QString VideoDownload::userDownloadsFolder()
{
    const QString standard = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return standard.isEmpty() ? QDir::home().filePath(QStringLiteral("Downloads")) : standard;
}

QStringList VideoDownload::downloadArguments(const FormatSelection& selection, const QString& workFolder,
                                             const QUrl& url)
{
    // In yt-dlp, --print implies quiet output, so --progress is needed to keep the progress texts
    // coming, and --newline puts each on a line of its own. The template writes the format id into
    // the name: ids 137 and 140 give names such as track.f137.mp4 and track.f140.m4a, so two
    // tracks do not share a file and each can be found by its id. The "--" keeps the link from
    // being read as an option.
    return {QStringLiteral("--no-playlist"), QStringLiteral("--no-warnings"), QStringLiteral("--newline"),
            QStringLiteral("--progress"), QStringLiteral("--no-simulate"), QStringLiteral("--print"),
            QStringLiteral("after_move:filepath"), QStringLiteral("-f"), formatIdArgument(selection),
            QStringLiteral("-o"), QDir(workFolder).filePath(QStringLiteral("track.f%(format_id)s.%(ext)s")),
            QStringLiteral("--"), helperLinkArgument(url)};
}

QString VideoDownload::downloadVideo(const QUrl& url, const VideoFormat& format, std::stop_token token,
                                     const ChildProcessRunner::StartCallback& onStart,
                                     const ProgressCallback& progress) const
{
    if (!isWebLink(url))
        throw DownloadError(localizedFromDefaults("Only web links (http or https) can be downloaded."));
    Run run(m_environment, url, format, std::move(token), progress);
    return run.execute(onStart);
}

QString VideoDownload::Run::installHelper()
{
    const auto status = [this](const QString& line) {
        report(line.startsWith(QStringLiteral("helper:")) ? line.mid(7) : line);
    };
    try {
        return requireHelper(status, m_token);
    } catch (const CancellationError&) {
        // A stop is recorded under its own code and leaves as the CancellationError it was, while
        // another failure becomes a DownloadError with the installer's own words.
        recordFailure(QStringLiteral("cancelled"));
        throw;
    } catch (const std::exception& error) {
        const QString description = QString::fromUtf8(error.what());
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp provisioning failed for ") + m_site + QStringLiteral(": ")
                                        + description);
        recordFailure(QStringLiteral("helper"));
        throw DownloadError(description);
    }
}

QString VideoDownload::Run::execute(const ChildProcessRunner::StartCallback& onStart)
{
    const QString executable = installHelper();
    report(localizedFromDefaults("Checking what this link offers…"));
    try {
        m_probe = probeInfo(m_url, executable, onStart, m_token);
    } catch (...) {
        // Whatever probeInfo throws, a stop included, is recorded as "probe" and passed on with
        // its type intact.
        recordFailure(QStringLiteral("probe"));
        throw;
    }
    const auto selection = formatSelection(m_probe.formats, m_format);
    if (!selection)
        failWith(QStringLiteral("noStream"), "This link has nothing Quillmarsh can save. Try a different link.");
    m_selection = *selection;
    record(QStringLiteral("link.download.started"), {{QStringLiteral("height"), double(m_selection.height)}},
           {{QStringLiteral("site"), m_site}, {QStringLiteral("kind"), m_kindTag}, {QStringLiteral("join"), joinTag()},
            {QStringLiteral("want"), VideoFormat::rawValue(m_format.kind)}});

    m_downloads = m_environment.downloadsFolder.isEmpty() ? userDownloadsFolder() : m_environment.downloadsFolder;
    // The work folder sits inside the downloads folder: moveToFreeName renames, and a rename works
    // only within one file system. The random part of the name keeps parallel runs apart. `work`
    // lives until execute ends, so the savers below can still take files from it.
    const WorkFolder work(QDir(m_downloads).filePath(
        QStringLiteral(".quillmarsh-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    const auto notice = resolutionNotice(m_format.height, m_selection.height);
    if (notice)
        report(*notice);
    // fetchTracks throws unless the helper ended well, so the folder is listed only after a
    // successful run. Names ending in .part, in any letter case, are yt-dlp's unfinished files and
    // are left out. An empty listing goes no further than the next check, which lets saveOneTrack
    // use listing.first().
    const QStringList listing = [&] {
        fetchTracks(work, executable, notice.value_or(QString()), onStart);
        QStringList files;
        const QDir folder(work.path());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (QFileInfo(name).suffix().toLower() != u"part")
                files << folder.filePath(name);
        }
        return files;
    }();
    if (listing.isEmpty())
        failWith(QStringLiteral("noFile"), "Download finished but the saved file wasn't found.");
    m_baseName = fileBaseName(m_probe.title, m_probe.id);
    // finish reads the size of the saved file, so the save runs first, as its argument; if it
    // throws, no "finished" event is recorded.
    return finish(m_selection.joins() ? saveTwoTracks(work, listing) : saveOneTrack(work, listing));
}

void VideoDownload::Run::fetchTracks(const WorkFolder& work, const QString& executable, const QString& notice,
                                        const ChildProcessRunner::StartCallback& onStart)
{
    // A notice stays readable for a moment before progress texts replace it.
    const Clock::TimePoint notBefore = notice.isEmpty() ? m_clock.now() : m_clock.now() + noticeReadingTime;
    LineSink outputLines;
    StageBox stage(m_selection.joins() ? DownloadStage::picture : DownloadStage::single);
    VideoProgressReader reader(outputLines, stage, m_selection.pictureFormatId, m_selection.soundFormatId, notBefore,
                               m_progress, m_clock);
    LineSink errorSink;
    HelperLinkRun helper(m_url);
    const HelperRunOutcome run = helper.runReading(
        executable, downloadArguments(m_selection, work.path(), m_url),
        [&reader](const QByteArray& chunk) { reader.handleChunk(chunk); }, errorSink, onStart, m_token);
    // A child that died by a signal has no meaningful exit code, so the signal is tested first.
    // throwIfRefused comes before the general failure so that its own error, when it throws one,
    // is what the user gets.
    if (run.status.signaled() || run.status.exitCode() != 0) {
        helper.throwIfRefused();
        failForExitStatus(run.status, run.stopAsked, errorSink.joined());
    }
}

void VideoDownload::Run::failForExitStatus(const ChildExitStatus& status, bool stopAsked, const QString& errorText)
{
    // Only a stop someone asked for is "Cancelled"; any other death by a signal is a crash.
    if (status.signaled() || status.exitCode() == 15) {
        // A stop that was asked for is told as cancelled and records no failure; the same death
        // without a request is logged and recorded as "helperCrashed". Exit code 15 is handled
        // just like a signal.
        if (stopAsked)
            throw DownloadError::cancelled();
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp died on a signal for ") + m_site);
        failWith(QStringLiteral("helperCrashed"), "The download helper stopped unexpectedly. Try the link again.");
    }
    // Only the log line is cut, to 400 characters; the whole error text is classified and turned
    // into the user's sentence.
    QuillmarshLog::transcribe.error(QStringLiteral("Video download failed for ") + m_site + QStringLiteral(": ")
                                    + errorText.left(loggedErrorCharacters));
    recordFailure(classifyFailure(errorText), {{QStringLiteral("seconds"), secondsSinceStart()}});
    throw DownloadError(friendlyFailure(errorText));
}

std::optional<QString> VideoDownload::Run::guarded(const std::function<std::optional<QString>()>& operation)
{
    LocalComputeCoordinator& coordinator
        = requiredCollaborator(m_environment.coordinator, "VideoDownload", "compute coordinator");
    try {
        throwIfCancelled(m_token);
        auto result = internal::withDocumentsPermit(coordinator, m_token, operation);
        // An operation may come back without a result because of the stop; without this check the
        // callers would take that for a failed conversion and save the raw tracks.
        throwIfCancelled(m_token);
        return result;
    } catch (const CancellationError&) {
        // saveTwoTracks and saveOneTrack tell a stop from a failed conversion by
        // DownloadError::isCancelled, so a CancellationError is turned into that form here.
        throw DownloadError::cancelled();
    }
}

QString VideoDownload::Run::saveTwoTracks(const WorkFolder& work, const QStringList& listing)
{
    // Called only when the selection joins, so both ids are read without a check.
    const auto picture = trackFile(*m_selection.pictureFormatId, listing);
    const auto sound = trackFile(*m_selection.soundFormatId, listing);
    if (!picture || !sound)
        failWith(QStringLiteral("halfDownload"), "Only part of this video arrived. Try the link again.");
    report(localizedFromDefaults("Joining the video and the sound…"));
    std::optional<QString> joined;
    try {
        joined = guarded([&]() -> std::optional<QString> {
            return MediaMerger::merge(*picture, *sound, work.filePath(QStringLiteral("joined.mp4")), m_probe.duration,
                                      m_token);
        });
    } catch (const DownloadError& error) {
        // Only a cancelled error goes on; another DownloadError leaves `joined` empty and leads to
        // saving the tracks separately.
        if (error.isCancelled())
            throw;
    } catch (const std::exception&) {
        // The joiner's own message is not shown: both tracks are saved instead.
    }
    if (joined)
        return moveIntoDownloads(*joined, QString(), QStringLiteral("mp4"));
    std::optional<QString> savedPicture;
    try {
        // The picture's path is stored before the sound is moved, so the picture can still be
        // shown when the sound's move fails. The names look like "Talk [x1] (video).mp4", or "Talk
        // [x1] (video) (2).mp4" when that one is taken.
        savedPicture = moveIntoDownloads(*picture, QStringLiteral(" (video)"), extensionOr(*picture, QStringLiteral("mp4")));
        moveIntoDownloads(*sound, QStringLiteral(" (sound)"), extensionOr(*sound, QStringLiteral("mp4")));
    } catch (const std::exception&) {
        // Whatever could be saved stays saved.
    }
    if (savedPicture) {
        // Without a file manager in the environment the desktop's is used, on the main thread. The
        // path is copied into the closure because failWith leaves this function, perhaps before
        // the closure has run.
        if (m_environment.fileManager)
            m_environment.fileManager->revealFile(*savedPicture);
        else
            postToMainThread([path = *savedPicture] { FileManager::desktop().revealFile(path); });
    }
    failWith(QStringLiteral("join"),
             "The video and the sound downloaded, but this computer could not join them. Both were saved to your "
             "Downloads folder.");
}

QString VideoDownload::Run::saveOneTrack(const WorkFolder& work, const QStringList& listing)
{
    // A video format with height 0 counts as sound, as in m_kindTag: it skips the direct move
    // below and goes on to prepareAudioM4A.
    const bool picture = m_format.kind == VideoFormat::Kind::video && m_format.height != 0;
    const auto& id = picture ? m_selection.pictureFormatId : m_selection.soundFormatId;
    // When the selection has no id for the track, or no file matches it, the first file is taken;
    // execute has made sure there is one.
    const QString track = (id ? trackFile(*id, listing) : std::nullopt).value_or(listing.first());
    const QString ownExtension = extensionOr(track, QStringLiteral("mp4"));
    if (picture || m_format.kind == VideoFormat::Kind::audioOriginal)
        return moveIntoDownloads(track, QString(), ownExtension);

    const bool toWav = m_format.kind == VideoFormat::Kind::audioWAV;
    report(localizedFromDefaults(toWav ? "Converting the sound to WAV…" : "Preparing the sound file…"));
    std::optional<QString> converted;
    try {
        converted = guarded([&] {
            return toWav ? MediaMerger::convertToWAV(track, work.filePath(QStringLiteral("converted.wav")),
                                                     m_probe.duration, m_token)
                         : MediaMerger::prepareAudioM4A(track, work.filePath(QStringLiteral("converted.m4a")),
                                                        m_probe.duration, m_token);
        });
    } catch (const DownloadError& error) {
        if (error.isCancelled())
            throw;
    } catch (const std::exception&) {
        // Falls back to the downloaded sound as it is.
    }
    if (converted)
        return moveIntoDownloads(*converted, QString(), toWav ? QStringLiteral("wav") : QStringLiteral("m4a"));
    // The raw sound keeps its own extension, so a failed WAV conversion of a webm track gives a
    // name like "Talk.webm". The user is told of this for WAV only; for M4A nothing is reported.
    const QString saved = moveIntoDownloads(track, QString(), ownExtension);
    if (toWav)
        report(formatPlaceholders(localizedFromDefaults("This sound could not be converted to WAV, so it was saved as “%@”."),
                                  {QFileInfo(saved).fileName()}));
    return saved;
}

QString VideoDownload::Run::finish(const QString& saved)
{
    record(QStringLiteral("link.download.finished"),
           {{QStringLiteral("seconds"), secondsSinceStart()},
            {QStringLiteral("bytes"), double(QFileInfo(saved).size())},
            {QStringLiteral("height"), double(m_selection.height)}},
           {{QStringLiteral("site"), m_site}, {QStringLiteral("kind"), m_kindTag}, {QStringLiteral("join"), joinTag()}});
    return saved;
}

} // namespace qm::MediaDownloader
