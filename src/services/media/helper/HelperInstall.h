// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TemporaryItemPrefix.h"
#include "platform/process/ChildProcessResult.h"
#include "services/media/helper/HelperPin.h"
#include "services/media/helper/YtDlpProvisioner.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {
class ChildProcessRunner;
class OwnedTemporaryFolder;
}

namespace qm::YtDlpProvisioner {

class CancelFlag;

// The install phase of the helper's provisioning. It makes a private Python
// environment in the helper folder with the system's python3 ("-m venv", then
// "-m ensurepip" in it), has
// that environment's pip fetch the pinned wheel from the user's configured
// package index into a scratch folder in the application's temporary folder
// (hash required, no dependencies, no cache, at most the pinned size, within
// the download's time limit), verifies the wheel itself, stages it beside the
// helper and verifies it again, installs it offline ("--no-index
// --require-hashes --no-deps"), removes pip from the environment, records the
// installation, puts the launcher in the helper's place in one step, verifies
// the whole installation against the record and checks that it starts and
// reports the pinned release.
//
// It runs under the helper folder's install lock, so whatever else is in the
// folder's install places was left by an installation that was killed: it
// starts by removing the staged folders and the environments the record does
// not name.
//
// The scratch folder is owned (OwnedTemporaryFolder): no other process's
// sweep takes it while the install runs, and the next install removes the
// scratch of one that was killed.
//
// Whatever way `run` ends, the scratch and staged folders are gone afterwards,
// a new environment that never became the installed one is removed, and the
// download row is removed (without waiting for the main thread). Once the
// launcher has switched to the new environment, earlier ones are removed.
class HelperInstall final {
public:
    struct Job {
        MediaDownloader::HelperPin pin;
        QString executable; // the launcher's path, "<helper folder>/yt-dlp"
        QString statusBase; // "helper:" and the preparing text
        std::shared_ptr<CancelFlag> cancelFlag;
        StatusCallback status;
        std::stop_token token; // the caller's
    };

    // `downloads` (the list that shows the row) outlives the install and the
    // row updates it posts.
    HelperInstall(ModelDownloadCenter& downloads, Job job);
    ~HelperInstall();
    HelperInstall(const HelperInstall&) = delete;
    HelperInstall& operator=(const HelperInstall&) = delete;

    // Returns the launcher's path. Throws as ensureInstalled describes.
    QString run();

    // The whole download, and pip's wait for a silent connection.
    static constexpr std::chrono::seconds downloadLimit{600};
    static constexpr int socketTimeoutSeconds = 60;
    // The scratch folders' name prefix in the application's temporary folder.
    static constexpr QStringView scratchPrefix = TemporaryItemPrefix::helperInstallScratch;

private:
    using WhileRunning = std::function<void(ChildProcessRunner&)>;

    void removeLeftovers() const;
    void prepareScratch();
    void createEnvironment();
    void downloadWheel();
    void watchDownload(ChildProcessRunner& pip);
    void verifyWheel();
    void stage();
    void installPackage();
    void switchOver();
    QString launchCheck();
    void removeOtherEnvironments() const;

    ChildProcessResult runPython(const QString& python, const QStringList& arguments,
                                 std::chrono::milliseconds limit, const WhileRunning& whileRunning = {});
    QString environmentPython() const;
    QString helperFolder() const;
    QString pipLog() const;
    qint64 downloadedBytes() const;
    void reportPercent(qint64 bytes);
    void throwIfCancelRequested() const;

    ModelDownloadCenter& m_downloads;
    Job m_job;
    std::stop_source m_stop;
    std::stop_callback<std::function<void()>> m_stopByCaller;
    std::stop_callback<std::function<void()>> m_stopByRow;
    QString m_systemPython;
    std::unique_ptr<OwnedTemporaryFolder> m_scratchFolder;
    QString m_scratch;
    QString m_requirements;
    QString m_environmentName;
    QString m_stagedFolder;
    bool m_switched = false;
    bool m_grewPast = false;
    int m_lastPercent = 0; // the announcement said 0% already
};

} // namespace qm::YtDlpProvisioner
