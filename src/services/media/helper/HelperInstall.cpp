// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperInstall.h"

#include "base/AtomicFile.h"
#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/OwnedTemporaryFolder.h"
#include "core/QuillmarshLog.h"
#include "library/FileError.h"
#include "models/ArtifactIntegrity.h"
#include "models/ModelDownloadCenter.h"
#include "platform/process/ChildProcessRunner.h"
#include "services/media/CancelFlag.h"
#include "services/media/helper/HelperInstallFailure.h"
#include "services/media/helper/HelperInstallRecord.h"
#include "services/media/helper/ProvisionError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <future>
#include <system_error>
#include <sys/stat.h>

namespace qm::YtDlpProvisioner {

namespace {

using namespace std::chrono_literals;
using MediaDownloader::HelperInstallRecord;

ProvisionError failure(const char* english, ProvisionError::Cause cause = ProvisionError::Cause::other,
                       const QString& answer = {})
{
    return ProvisionError(localizedFromDefaults(english), cause, answer);
}

// A known cause, carried by the error and told in its sentence.
ProvisionError causeFailure(FailureCause cause, ProvisionError::Cause origin = ProvisionError::Cause::other,
                            const QString& answer = {})
{
    return ProvisionError(cause, origin, answer);
}

// A step that failed for a cause of the system (a folder it may not write, a
// full disk) is told so, never as the step's own failure.
void throwIfSystemCause(const ChildProcessResult& result, bool writesHelperFolder)
{
    if (const std::optional<FailureCause> cause = systemCauseOf(result, writesHelperFolder))
        throw causeFailure(*cause);
}

// What arrived is not the pinned wheel: it is never installed.
ProvisionError notThePinnedWheel(const QString& answer)
{
    return failure("The URL import helper did not arrive complete, so Quillmarsh did not install it. Try the "
                   "link again.",
                   ProvisionError::Cause::mismatch, answer);
}

ProvisionError needsPython()
{
    return failure("The URL import helper needs Python 3 with its venv module (the Debian packages python3 and "
                   "python3-venv). Install them, then try the link again.");
}

[[noreturn]] void throwFileError(int error, const QString& path)
{
    throw FileError::fromErrno(error, FileError::Access::write, path);
}

void setExecutableMode(const QString& path)
{
    if (::chmod(QFile::encodeName(path).constData(), 0755) != 0)
        throwFileError(errno, path);
}

void verifyWheelAt(const MediaDownloader::HelperPin& pin, const QString& path)
{
    ArtifactIntegrity::verifyFile(path, pin.byteCount, pin.sha256);
}

bool succeeded(const ChildProcessResult& result)
{
    return !result.timedOut && !result.outputOverflowed && result.status.exited() && result.status.exitCode() == 0;
}

// What pip or venv said went wrong: its last error line, else the last line
// it printed at all.
QString lastLine(const ChildProcessResult& result)
{
    for (const QByteArray& stream : {result.errors, result.output}) {
        const QStringList lines = QString::fromUtf8(stream).split(u'\n', Qt::SkipEmptyParts);
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            if (!line->trimmed().isEmpty())
                return line->trimmed();
        }
    }
    return result.timedOut ? QStringLiteral("no answer in time") : QStringLiteral("no output");
}

// pip's report of a file whose digest is not the pinned one: the lines under
// its "DO NOT MATCH THE HASHES" heading (the file, the digest expected and the
// one it got) on one line; empty when pip reported no such file.
QString hashMismatchReport(const QByteArray& errors)
{
    const QString text = QString::fromUtf8(errors);
    const qsizetype heading = text.indexOf(QStringLiteral("DO NOT MATCH THE HASHES"));
    if (heading < 0)
        return {};
    QStringList lines = text.mid(heading).split(u'\n');
    lines.removeFirst();
    QStringList report;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            report << line.simplified();
    }
    return report.isEmpty() ? QStringLiteral("the digests do not match") : report.join(u' ');
}

// Whether a download pip failed was the index saying no or not answering: pip
// ends with "No matching distribution found" when the index page is refused,
// cannot be reached or lists no such release, names the HTTP error of a
// refused file, and ends with the connection's error when the file's host
// cannot be reached or goes silent. Anything else (pip itself failing, a full
// disk) is no answer of the index.
bool indexRefused(const ChildProcessResult& result)
{
    if (result.timedOut)
        return true;
    const QString said = QString::fromUtf8(result.errors + result.output);
    for (const char* answer :
         {"No matching distribution found", "HTTP error ", "ConnectionError", "ReadTimeoutError", "Read timed out"}) {
        if (said.contains(QLatin1String(answer)))
            return true;
    }
    return false;
}

// The largest file anywhere under `folder`: pip's download, wherever in its
// temporary and destination folders it is being written.
qint64 largestFileIn(const QString& folder)
{
    qint64 largest = 0;
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QDir directory(pending.takeLast());
        const QFileInfoList entries
            = directory.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (entry.isSymLink())
                continue;
            if (entry.isDir())
                pending.append(entry.filePath());
            else
                largest = std::max(largest, entry.size());
        }
    }
    return largest;
}

// A staged folder beside the helper: ".yt-dlp-", a fresh upper-case UUID, ".staged".
const QString stagedFolderPrefix = QStringLiteral(".yt-dlp-");
const QString stagedFolderSuffix = QStringLiteral(".staged");

bool isStagedFolderName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^\\.yt-dlp-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.staged$"));
    return form.match(name).hasMatch();
}

// The helper's place holds this small script: it starts yt-dlp from its own
// environment, with the user's Python settings (-I), byte-code writing (-B),
// yt-dlp's configuration files and plugin folders, and its updater kept out,
// so that what runs is what was verified.
QByteArray launcherFor(const QString& environmentName)
{
    return "#!/bin/sh\n"
           "# Quillmarsh's link-download helper: yt-dlp from its private environment.\n"
           "exec \"${0%/*}/"
           + environmentName.toLatin1()
           + "/bin/python3\" -I -B -m yt_dlp --ignore-config --no-plugin-dirs --no-update \"$@\"\n";
}

} // namespace

HelperInstall::HelperInstall(ModelDownloadCenter& downloads, Job job)
    : m_downloads(downloads)
    , m_job(std::move(job))
    , m_stopByCaller(m_job.token, [this] { m_stop.request_stop(); })
    , m_stopByRow(m_job.cancelFlag->token(), [this] { m_stop.request_stop(); })
{
}

HelperInstall::~HelperInstall()
{
    if (!m_stagedFolder.isEmpty())
        QDir(m_stagedFolder).removeRecursively();
    // Removing the owned scratch lets its lock go after it.
    m_scratchFolder.reset();
    if (!m_switched && !m_environmentName.isEmpty())
        QDir(QDir(helperFolder()).filePath(m_environmentName)).removeRecursively();
    // The row leaves the list whatever the outcome; nobody waits for it.
    postToMainThread([&downloads = m_downloads] { removeDownloadItem(downloads); });
}

QString HelperInstall::run()
{
    removeLeftovers();
    prepareScratch();
    createEnvironment();
    downloadWheel();
    verifyWheel();
    stage();
    installPackage();
    switchOver();
    const QString version = launchCheck();
    QuillmarshLog::transcribe.info(QStringLiteral("yt-dlp provisioned: ") + version);
    if (m_job.status)
        m_job.status(QStringLiteral("helper:") + localizedFromDefaults(QStringLiteral("URL import is ready")));
    return m_job.executable;
}

QString HelperInstall::helperFolder() const
{
    return QFileInfo(m_job.executable).path();
}

QString HelperInstall::environmentPython() const
{
    return QDir(helperFolder()).filePath(m_environmentName + QStringLiteral("/bin/python3"));
}

void HelperInstall::removeLeftovers() const
{
    // The scratch of installs that were killed; one that a live process
    // holds (an install into another helper folder) stays.
    const int scratch = OwnedTemporaryFolder::removeUnheld(scratchPrefix.toString());
    if (scratch > 0)
        QuillmarshLog::transcribe.info(QStringLiteral("Removed the scratch of %1 interrupted yt-dlp install(s)").arg(scratch));
    const QDir folder(helperFolder());
    const QString recorded = HelperInstallRecord::recordedEnvironment(helperFolder());
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const bool staged = isStagedFolderName(name);
        if (staged || (name != recorded && HelperInstallRecord::isEnvironmentName(name))) {
            QuillmarshLog::transcribe.info(QStringLiteral("Removing what an interrupted yt-dlp install left: ") + name);
            QDir(folder.filePath(name)).removeRecursively();
        }
    }
}

void HelperInstall::prepareScratch()
{
    // Only the system's own interpreter, never one earlier on the user's PATH.
    m_systemPython = QStandardPaths::findExecutable(QStringLiteral("python3"),
                                                    {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (m_systemPython.isEmpty())
        throw needsPython();
    try {
        m_scratchFolder = std::make_unique<OwnedTemporaryFolder>(scratchPrefix.toString());
    } catch (const std::system_error& error) {
        throwFileError(error.code().value(), appTemporaryFolder());
    }
    m_scratch = m_scratchFolder->path();
    if (!QDir(m_scratch).mkpath(QStringLiteral("tmp")) || !QDir(m_scratch).mkpath(QStringLiteral("wheel")))
        throwFileError(EACCES, m_scratch);
    // The one requirement pip may act on: the pinned release with its digest.
    m_requirements = QDir(m_scratch).filePath(QStringLiteral("requirements.txt"));
    writeFileAtomically(m_requirements,
                        (m_job.pin.requirement + QStringLiteral(" --hash=sha256:") + m_job.pin.sha256 + u'\n').toUtf8(),
                        0600);
}

void HelperInstall::createEnvironment()
{
    m_environmentName = HelperInstallRecord::newEnvironmentName();
    // pip goes in as a step of its own, as venv would put it there: venv
    // keeps what the pip installer says to itself, and only its words tell
    // a full disk from a missing module.
    ChildProcessResult made = runPython(m_systemPython,
                                        {QStringLiteral("-m"), QStringLiteral("venv"), QStringLiteral("--without-pip"),
                                         QDir(helperFolder()).filePath(m_environmentName)},
                                        180s);
    if (succeeded(made) && QFileInfo(environmentPython()).isExecutable())
        made = runPython(environmentPython(),
                         {QStringLiteral("-m"), QStringLiteral("ensurepip"), QStringLiteral("--upgrade"),
                          QStringLiteral("--default-pip")},
                         180s);
    if (!succeeded(made) || !QFileInfo(environmentPython()).isExecutable()) {
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp environment could not be created: ") + lastLine(made));
        throwIfSystemCause(made, true);
        throw needsPython();
    }
}

void HelperInstall::downloadWheel()
{
    const ChildProcessResult fetched = runPython(
        environmentPython(),
        {QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("download"), QStringLiteral("--no-deps"),
         QStringLiteral("--only-binary"), QStringLiteral(":all:"), QStringLiteral("--require-hashes"),
         QStringLiteral("--no-cache-dir"), QStringLiteral("--disable-pip-version-check"), QStringLiteral("--no-input"),
         QStringLiteral("--progress-bar"), QStringLiteral("off"), QStringLiteral("--log"), pipLog(), QStringLiteral("--timeout"),
         QString::number(socketTimeoutSeconds), QStringLiteral("--dest"), QDir(m_scratch).filePath(QStringLiteral("wheel")),
         QStringLiteral("-r"), m_requirements},
        downloadLimit, [this](ChildProcessRunner& pip) { watchDownload(pip); });
    // A download faster than one look is measured once it has ended.
    if (m_grewPast || downloadedBytes() > m_job.pin.byteCount)
        throw failure("The URL import helper download grew past the size Quillmarsh verified, so it was discarded.",
                      ProvisionError::Cause::mismatch, QStringLiteral("larger than the pinned size"));
    if (succeeded(fetched))
        return;
    // pip compares the digest itself before it keeps a file: a file it
    // refused is not the pinned wheel, whatever the index answered.
    const QString mismatch = hashMismatchReport(fetched.errors);
    if (!mismatch.isEmpty()) {
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp integrity verification failed: ") + mismatch);
        throw notThePinnedWheel(mismatch);
    }
    const QString answer = lastLine(fetched);
    const bool refused = indexRefused(fetched);
    QuillmarshLog::transcribe.error((refused ? QStringLiteral("yt-dlp download rejected by pip: ")
                                             : QStringLiteral("yt-dlp download failed in pip: "))
                                    + answer);
    throwIfSystemCause(fetched, false);
    if (indexLacksRelease(fetched, pipLog()))
        throw causeFailure(FailureCause::helperNotOnIndex, ProvisionError::Cause::missing, answer);
    const ProvisionError::Cause origin = !refused                              ? ProvisionError::Cause::other
                                         : indexUnreachable(fetched, pipLog()) ? ProvisionError::Cause::unreachable
                                                                               : ProvisionError::Cause::refused;
    throw failure("The URL import helper could not be downloaded. Check the connection and try the link again.",
                  origin, answer);
}

void HelperInstall::watchDownload(ChildProcessRunner& pip)
{
    const qint64 bytes = downloadedBytes();
    // Nothing longer than the pinned wheel is kept on disk for long: pip is
    // stopped and the download discarded.
    if (bytes > m_job.pin.byteCount) {
        m_grewPast = true;
        pip.cancel();
        return;
    }
    reportPercent(bytes);
}

QString HelperInstall::pipLog() const
{
    // pip names the index pages it could not fetch only at its debug level,
    // which its log keeps while the console stays quiet.
    return QDir(m_scratch).filePath(QStringLiteral("pip.log"));
}

qint64 HelperInstall::downloadedBytes() const
{
    return std::max(largestFileIn(QDir(m_scratch).filePath(QStringLiteral("tmp"))),
                    largestFileIn(QDir(m_scratch).filePath(QStringLiteral("wheel"))));
}

void HelperInstall::reportPercent(qint64 bytes)
{
    if (bytes <= 0)
        return;
    const double fraction = double(bytes) / double(m_job.pin.byteCount);
    const int percent = std::min(100, int(fraction * 100.0));
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    if (m_job.status)
        m_job.status(m_job.statusBase + u' ' + QString::number(percent) + u'%');
    // Posted, not awaited: the download never stalls on the interface, and the
    // row's removal is posted after it, so it still comes last.
    postToMainThread([&downloads = m_downloads, fraction] {
        downloads.update(QString::fromUtf8(downloadItemId), fraction, {});
    });
}

void HelperInstall::verifyWheel()
{
    const QString wheel = QDir(m_scratch).filePath(QStringLiteral("wheel/") + m_job.pin.fileName);
    try {
        verifyWheelAt(m_job.pin, wheel);
    } catch (const std::exception& error) {
        const QString description = QString::fromUtf8(error.what());
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp integrity verification failed: ") + description);
        throw notThePinnedWheel(description);
    }
}

void HelperInstall::stage()
{
    m_stagedFolder = QDir(helperFolder()).filePath(stagedFolderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                                   + stagedFolderSuffix);
    if (!QDir().mkdir(m_stagedFolder))
        throwFileError(EACCES, m_stagedFolder);
    const QString staged = QDir(m_stagedFolder).filePath(m_job.pin.fileName);
    // The temporary folder may lie on another file system: this may copy.
    if (!QFile::rename(QDir(m_scratch).filePath(QStringLiteral("wheel/") + m_job.pin.fileName), staged))
        throwFileError(EIO, staged);
    verifyWheelAt(m_job.pin, staged);
}

void HelperInstall::installPackage()
{
    // Offline, from the staged wheel only, and ignoring the user's pip
    // settings: nothing but the verified file can be installed.
    const QStringList quiet{QStringLiteral("--isolated"), QStringLiteral("--disable-pip-version-check"),
                            QStringLiteral("--no-input")};
    const ChildProcessResult installed = runPython(
        environmentPython(),
        QStringList{QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("install")} + quiet
            + QStringList{QStringLiteral("--no-index"), QStringLiteral("--no-deps"), QStringLiteral("--require-hashes"),
                          QStringLiteral("--find-links"), m_stagedFolder, QStringLiteral("-r"), m_requirements},
        300s);
    // pip and its tools have no part in running the helper: the environment
    // keeps yt-dlp alone.
    const ChildProcessResult trimmed
        = succeeded(installed)
              ? runPython(environmentPython(),
                          QStringList{QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("uninstall")} + quiet
                              + QStringList{QStringLiteral("-y"), QStringLiteral("pip"), QStringLiteral("setuptools")},
                          120s)
              : installed;
    if (!succeeded(trimmed)) {
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp could not be installed: ") + lastLine(trimmed));
        throwIfSystemCause(trimmed, true);
        throw failure("The URL import helper could not be installed. Try the link again.");
    }
}

void HelperInstall::switchOver()
{
    const QByteArray launcher = launcherFor(m_environmentName);
    HelperInstallRecord::capture(helperFolder(), m_environmentName, launcher, m_job.pin).write(helperFolder());
    // One rename in the helper folder: the earlier helper stays until the new
    // one takes its place, and nothing ever starts half a helper.
    writeFileAtomically(m_job.executable, launcher, 0755);
    m_switched = true;
    setExecutableMode(m_job.executable);
    // Nothing refers to an earlier environment any more.
    removeOtherEnvironments();
    HelperInstallRecord::verify(helperFolder(), m_job.pin);
}

QString HelperInstall::launchCheck()
{
    QString version;
    try {
        version = runVersionCheck(m_job.executable);
    } catch (const std::exception& error) {
        QuillmarshLog::transcribe.error(QStringLiteral("Freshly installed yt-dlp could not be launched: ")
                                        + QString::fromUtf8(error.what()));
        throw failure("The URL import helper was downloaded, but it could not be started, so Quillmarsh did not "
                      "use it. Try the link again.");
    }
    if (version != pinnedRelease()) {
        QuillmarshLog::transcribe.error(QStringLiteral("Downloaded yt-dlp reported ") + version
                                        + QStringLiteral(", expected ") + pinnedRelease());
        throw failure("The downloaded URL import helper reported an unexpected version, so Quillmarsh did not use "
                      "it. Try the link again later.");
    }
    return version;
}

void HelperInstall::removeOtherEnvironments() const
{
    const QDir folder(helperFolder());
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name != m_environmentName && HelperInstallRecord::isEnvironmentName(name))
            QDir(folder.filePath(name)).removeRecursively();
    }
}

ChildProcessResult HelperInstall::runPython(const QString& python, const QStringList& arguments,
                                            std::chrono::milliseconds limit, const WhileRunning& whileRunning)
{
    ChildProcessOptions options;
    options.timeLimit = limit;
    options.stopToken = m_stop.get_token();
    // ensurepip runs pip as a process of its own: killing the application
    // ends it with the rest of the group.
    options.groupDiesWithLauncher = true;
    // Python and pip keep their temporary files in the scratch folder, which
    // goes as a whole; -I keeps the user's Python variables out.
    const QStringList command = QStringList{QStringLiteral("TMPDIR=") + QDir(m_scratch).filePath(QStringLiteral("tmp")),
                                            python, QStringLiteral("-I")}
                                + arguments;
    const auto runner = ChildProcessRunner::create(QStringLiteral("/usr/bin/env"), command, options);
    auto finished = std::async(std::launch::async, [runner] { return runner->run(); });
    while (finished.wait_for(100ms) != std::future_status::ready) {
        if (whileRunning)
            whileRunning(*runner);
    }
    try {
        return finished.get();
    } catch (const CancellationError&) {
        throwIfCancelRequested();
        throw;
    }
}

void HelperInstall::throwIfCancelRequested() const
{
    if (m_job.cancelFlag->isSet())
        throw ProvisionError::cancelled();
    throwIfCancelled(m_job.token);
}

} // namespace qm::YtDlpProvisioner
