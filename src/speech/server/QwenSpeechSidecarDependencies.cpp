// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechSidecarDependencies.h"

#include "base/Clock.h"
#include "base/PrivateFolder.h"
#include "core/QuillmarshLog.h"
#include "platform/StandardFolders.h"
#include "platform/http/HttpClient.h"
#include "speech/server/QwenSpeechRuntime.h"
#include "speech/server/QwenSpeechSidecarLaunch.h"
#include "speech/server/QwenSpeechSidecarOutputLog.h"
#include "speech/server/QwenSpeechSidecarPack.h"
#include "speech/server/internal/LiveSidecarProcess.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

namespace qm {

namespace {

// Binds the manager's replaceable effects to the real system: folder creation, process launch,
// HTTP, waiting, time and logging. A launch opens the output log before starting the process and
// hands the log over to it, so a log that cannot be opened leaves no server running. Folder
// preparation reports failure by throwing, and sets the mode explicitly after creation because
// chmod, unlike mkdir, is not narrowed by the umask.
void prepareFolder(const QString& folder)
{
    if (!createPrivateFolder(folder))
        throw std::system_error(EACCES, std::generic_category(), "could not create " + folder.toStdString());
    if (::chmod(QFile::encodeName(folder).constData(), privateFolderMode) != 0)
        throw std::system_error(errno, std::generic_category(), "could not protect " + folder.toStdString());
}

std::shared_ptr<QwenSpeechSidecarProcess> launchServer(const QwenSpeechSidecarLaunch& launch)
{
    std::shared_ptr<QwenSpeechSidecarOutputLog> log =
        QwenSpeechSidecarOutputLog::open(launch.logPath, StandardFolders::logs());
    return internal::LiveSidecarProcess::start(launch, std::move(log));
}

} // namespace

QwenSpeechSidecarDependencies QwenSpeechSidecarDependencies::live(const HttpClient& http)
{
    QwenSpeechSidecarDependencies d;
    d.isExecutable = QwenSpeechRuntime::isExecutableFile;
    d.verifyPack = [](const QwenSpeechSidecarPack& pack) { return QwenSpeechSidecarPack::verifyOnDisk(pack); };
    d.preparePrivateDirectory = prepareFolder;
    // The client is captured by reference, so it must outlive the returned dependencies and every
    // copy of this function.
    d.request = [&http](const HttpRequest& request, std::stop_token token) {
        return http.fetch(request, qint64(16) * 1024 * 1024, token);
    };
    d.launch = launchServer;
    // The cast drops any fraction finer than the clock's own tick, so a wait can be cut short by
    // less than one tick.
    d.sleep = [](std::chrono::nanoseconds duration, std::stop_token token) {
        cancellableSleep(std::chrono::duration_cast<Clock::Duration>(duration), token);
    };
    // Only the difference between two readings is meaningful; the epoch itself is arbitrary.
    d.monotonicNow = [] {
        return std::chrono::duration<double>(Clock::system().now().time_since_epoch()).count();
    };
    d.logInfo = [](const QString& line) { QuillmarshLog::app.info(line); };
    d.logError = [](const QString& line) { QuillmarshLog::app.error(line); };
    return d;
}

} // namespace qm
