// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperLocation.h"

#include "core/AppFolders.h"
#include "core/Localization.h"
#include "services/media/DownloadError.h"
#include "services/media/helper/HelperInstallRecord.h"

#include <QDir>
#include <QFileInfo>

namespace qm::MediaDownloader {

// Finds the installed helper and installs it when there is none that verifies. requireHelper()
// asks ytDlpPath(), runs the replaceable installer if that gives nothing, then asks again. The pin
// and the installer are static objects created on first use and handed out by reference, so a
// replacement affects later calls.
HelperPin& helperPin()
{
    static HelperPin pin = HelperPin::fromResources();
    return pin;
}

std::optional<QString> ytDlpPath()
{
    const HelperPin& pin = helperPin();
    if (!pin.isSet())
        return std::nullopt;
    const QString path = QDir(appDataFolder(QStringLiteral("bin/yt-dlp"))).filePath(QStringLiteral("bin/yt-dlp"));
    const QFileInfo info(path);
    // isFile() follows links, so a link to a regular file must be ruled out separately.
    if (info.isSymLink() || !info.isFile() || !info.isExecutable())
        return std::nullopt;
    try {
        // info.path() is the folder that holds the launcher, where the install record lies too.
        HelperInstallRecord::verify(info.path(), pin);
    } catch (const std::exception&) {
        // A changed or damaged installation is treated as no helper at all.
        return std::nullopt;
    }
    return path;
}

HelperInstaller& helperInstaller()
{
    static HelperInstaller installer = [](const std::function<void(const QString&)>&, std::stop_token) -> QString {
        throw DownloadError(localizedFromDefaults(
            QStringLiteral("The download helper is not available in this version of Quillmarsh.")));
    };
    return installer;
}

QString ensureHelperInstalled(const std::function<void(const QString&)>& status, std::stop_token token)
{
    return helperInstaller()(status, token);
}

QString requireHelper(const std::function<void(const QString&)>& status, std::stop_token token)
{
    if (const auto path = ytDlpPath())
        return *path;
    // The returned path is dropped on purpose: only the check below decides what may run.
    ensureHelperInstalled(status, token);
    if (const auto path = ytDlpPath())
        return *path;
    throw DownloadError(
        localizedFromDefaults(QStringLiteral("The download helper is not available in this version of Quillmarsh.")));
}

} // namespace qm::MediaDownloader
