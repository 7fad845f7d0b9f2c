// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/YtDlpProvisioner.h"

#include "core/AppFolders.h"
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "library/FileError.h"
#include "models/ModelDownloadCenter.h"
#include "models/SupplyChainManifest.h"
#include "services/media/CancelFlag.h"
#include "services/media/helper/HelperInstall.h"
#include "services/media/helper/HelperInstallLock.h"
#include "services/media/helper/HelperInstallRecord.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/HelperPin.h"
#include "services/media/helper/ProvisionError.h"
#include "base/CancellationError.h"
#include "base/MainThreadWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <sys/stat.h>

namespace qm::YtDlpProvisioner {

namespace {

// Guards lastVersion, which acceptInstalled() and installedVersion() write through storeVersion()
// while cachedVersion() may read it on another thread. QString itself does not protect one object
// against a read during a write. The text lasts as long as the process and is not tied to a
// particular helper path.
std::mutex versionLock;
QString lastVersion;

void storeVersion(const QString& version)
{
    const std::lock_guard guard(versionLock);
    lastVersion = version;
}

void report(const StatusCallback& status, const QString& line)
{
    // The callback may be empty, and calling an empty std::function throws std::bad_function_call.
    if (status)
        status(line);
}

QString readyLine()
{
    // The tag is joined outside the localized sentence, so it reads the same in every interface
    // language.
    return QStringLiteral("helper:") + localizedFromDefaults(QStringLiteral("URL import is ready"));
}

ProvisionError notAvailable()
{
    // The failure cause travels beside the translated sentence, so a caller can recognise a
    // lacking pin without comparing text.
    return ProvisionError(localizedFromDefaults(QStringLiteral("URL import is not available in this build.")),
                          ProvisionError::Cause::other, {}, FailureCause::noHelperPin);
}

// The installed helper, checked in a fixed order: size and digest before it is
// ever started, then its mode, then whether it starts and which release it
// reports. Returns its path when it is the pinned release; none when a fresh
// copy must be downloaded.
std::optional<QString> acceptInstalled(const QString& executable, const MediaDownloader::HelperPin& pin,
                                       const StatusCallback& status)
{
    try {
        // Takes the folder that holds the executable, not the file. Whatever exception it raises
        // means "not acceptable" here: the result is none, and ensureInstalled() goes on to an
        // install instead of failing.
        MediaDownloader::HelperInstallRecord::verify(QFileInfo(executable).path(), pin);
    } catch (const std::exception&) {
        QuillmarshLog::transcribe.error(
            QStringLiteral("Managed yt-dlp failed integrity verification; replacing it with the pinned release"));
        removeUpdateRecord();
        return std::nullopt;
    }
    // Comes after the digest check, so a file that failed it is not made executable, and before
    // the launch, which needs the execute bit. A failure is thrown as a write error on the file
    // and does not lead to a download.
    if (::chmod(QFile::encodeName(executable).constData(), 0755) != 0)
        throw FileError::fromErrno(errno, FileError::Access::write, executable);
    QString version;
    try {
        // A helper that matched the pin but cannot answer ends the call with an error rather than
        // none, so no download follows. This covers a failed start, a timeout, too much output and
        // a non-zero exit. The technical reason goes to the log only.
        version = runVersionCheck(executable);
    } catch (const std::exception& error) {
        QuillmarshLog::transcribe.error(QStringLiteral("Managed yt-dlp could not be launched: ")
                                        + QString::fromUtf8(error.what()));
        throw ProvisionError(localizedFromDefaults(
            QStringLiteral("The URL import helper could not be started, so Quillmarsh did not run it. Try the link again.")));
    }
    // The comparison is exact, and runVersionCheck() joins standard error to the answer, so an
    // additional warning line there makes the text differ and counts as another release.
    if (version == pinnedRelease()) {
        removeUpdateRecord();
        storeVersion(version);
        report(status, readyLine());
        return executable;
    }
    QuillmarshLog::transcribe.error(QStringLiteral("Managed yt-dlp reported ") + version + QStringLiteral(", expected ")
                                    + pinnedRelease() + QStringLiteral("; refetching the pinned release"));
    // With the file gone, a later call finds nothing installed and goes straight to the install,
    // without launching the wrong release again.
    QFile::remove(executable);
    removeUpdateRecord();
    return std::nullopt;
}

// The download's size as the pin gives it; empty without a pin.
QString pinnedDownloadSize()
{
    const MediaDownloader::HelperPin pin = MediaDownloader::HelperPin::fromResources();
    // isSet() is enough here, because only the byte count is used.
    return pin.isSet() ? localizedDataSize(pin.byteCount) : QString();
}

QString downloadNote()
{
    const QString size = pinnedDownloadSize();
    if (size.isEmpty())
        return localizedFromDefaults(QStringLiteral("One-time download"));
    return formatPlaceholders(localizedFromDefaults(QStringLiteral("One-time download, about %@")), {size});
}

// The install lock of the helper folder; a folder in which it cannot be made
// is told as one the helper cannot be installed in.
std::unique_ptr<HelperInstallLock> openInstallLock(const QString& folder)
{
    try {
        return std::make_unique<HelperInstallLock>(folder);
    } catch (const FileError& error) {
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp install lock could not be opened: ")
                                        + QString::fromUtf8(error.what()));
        // A full disk is told apart from other failures because the user can act on it. Only
        // FileError is turned into a provisioning error; other exceptions pass through unchanged.
        const bool full = error.kind() == FileError::Kind::fileWriteOutOfSpace;
        throw ProvisionError(full ? FailureCause::helperDiskFull : FailureCause::helperFolderLocked);
    }
}

// Replaces any earlier helper row (a concurrent call's included) with this
// download's, whose cancel sets this download's flag only.
void registerDownloadItem(ModelDownloadCenter& center, const std::shared_ptr<CancelFlag>& flag, const QString& folder)
{
    // The call returns only after the main thread has run the block, so `center` can be captured
    // by reference. `flag` and `folder` are copied, and the row's cancel action keeps its own
    // share of the flag, which stays valid even after the install has returned.
    runOnMainThreadAndWait([&center, flag, folder] {
        const QString id = QString::fromUtf8(downloadItemId);
        center.start({id, localizedFromDefaults(QStringLiteral("URL import helper")), std::nullopt,
                      downloadNote(), folder,
                      [flag] { flag->cancel(); }});
    });
}

} // namespace

QString pinnedRelease()
{
    // The version comes from the manifest, while size and digest come from the pin. Both must name
    // the same release: if only one is changed, a helper that passes the digest check is still
    // rejected for its version.
    return SupplyChainManifest::ytDlpVersion;
}

QString preparingText()
{
    const QString size = pinnedDownloadSize();
    if (size.isEmpty())
        return localizedFromDefaults(QStringLiteral("Preparing URL import (one time)"));
    return formatPlaceholders(localizedFromDefaults(QStringLiteral("Preparing URL import (one time, ~%@)")), {size});
}

QString executablePath()
{
    // The two equal strings have different roles: the first selects the data folder, the second is
    // the path inside it. The executable's parent folder also holds the install lock and the old
    // update record.
    return QDir(appDataFolder(QStringLiteral("bin/yt-dlp"))).filePath(QStringLiteral("bin/yt-dlp"));
}

QString ensureInstalled(const Provisioning& with, const StatusCallback& status, std::stop_token token)
{
    // Read once, so the check of an installed helper and a following install use the same values
    // throughout this call.
    const MediaDownloader::HelperPin pin = MediaDownloader::helperPin();
    if (!pin.isSet())
        throw notAvailable();
    const QString executable = executablePath();
    // exists() follows symbolic links and is false for a dangling one, hence the second test. Each
    // call builds new QFileInfo objects, so the look after the wait sees the disk as it is then.
    const auto installed = [&] { return QFileInfo(executable).exists() || QFileInfo(executable).isSymLink(); };
    if (installed()) {
        // An acceptable helper is returned here without creating the folder or taking the lock.
        if (const auto accepted = acceptInstalled(executable, pin, status))
            return *accepted;
    }
    // Asked only now, since a pin with just size and digest is still enough to accept a helper
    // that is already there.
    if (!pin.canDownload())
        throw notAvailable();
    const QString statusBase = QStringLiteral("helper:") + preparingText();
    const QString folder = QFileInfo(executable).path();
    // The folder must exist before the lock is made in it. mkpath() also succeeds when the folder
    // is already there.
    if (!QDir().mkpath(folder)) {
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp folder could not be created: ") + folder);
        throw ProvisionError(FailureCause::helperFolderLocked);
    }
    const std::unique_ptr<HelperInstallLock> lock = openInstallLock(folder);
    if (!lock->tryLock()) {
        // Another call is installing (a comment fetch beside an audio
        // download, or another process on the same home): this caller's user
        // sees the one-time preparation too while it waits, then takes what
        // the other call installed.
        report(status, statusBase + QStringLiteral(" 0%"));
        QuillmarshLog::transcribe.info(QStringLiteral("yt-dlp install waits for another install in ") + folder);
        // Tries about ten times a second and looks at the token before each pause, so a stop is
        // noticed within roughly 100 ms. There is no time limit of its own: the wait lasts as long
        // as the other holder keeps the lock.
        while (!lock->tryLock()) {
            throwIfCancelled(token);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // This call now holds the lock. If the other install failed or left something
        // unacceptable, control falls through and this call installs for itself.
        if (installed()) {
            if (const auto accepted = acceptInstalled(executable, pin, status))
                return *accepted;
        }
    }
    report(status, statusBase + QStringLiteral(" 0%"));
    // Two independent ways to stop reach the install: this flag, set from the download row, and
    // the caller's token.
    auto flag = std::make_shared<CancelFlag>();
    registerDownloadItem(with.downloads, flag, folder);
    HelperInstall install(with.downloads, {pin, executable, statusBase, flag, status, std::move(token)});
    return install.run();
}

QString cachedVersion()
{
    // The returned copy is made before the guard is released, so callers hold their own string.
    const std::lock_guard guard(versionLock);
    return lastVersion;
}

QString installedVersion()
{
    // Only a helper that matches the pin is ever run.
    const auto executable = MediaDownloader::ytDlpPath();
    if (!executable)
        return {};
    QString version;
    try {
        // A failed start leaves the version empty, and that empty text is stored as well,
        // replacing an older cached version.
        version = queryVersion(*executable);
    } catch (const std::exception&) {
    }
    storeVersion(version);
    return version;
}

QString updateRecordPath()
{
    return QFileInfo(executablePath()).path() + QStringLiteral("/yt-dlp-update.json");
}

void removeUpdateRecord()
{
    // A missing file just makes remove() return false, which is ignored, so callers need not check
    // first.
    QFile::remove(updateRecordPath());
}

void removeDownloadItem(ModelDownloadCenter& downloads)
{
    downloads.removeAll(QString::fromUtf8(downloadItemId));
}

} // namespace qm::YtDlpProvisioner
