// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/internal/RuntimeVerification.h"

#include "base/AtomicFile.h"
#include "core/QuillmarshLog.h"
#include "platform/WatchedChildProcess.h"
#include "speech/server/QwenSpeechRuntime.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace qm::internal {

// Builds a minimal environment for child processes and uses it to test a speech runtime by
// importing its server module with the runtime's own interpreter. A passed check leaves a marker
// file in the runtime folder, and a folder that already reads as verified skips the child process
// altogether.
QProcessEnvironment runtimeChildEnvironment()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin:/usr/local/bin"));
    environment.insert(QStringLiteral("HOME"), QDir::homePath());
    environment.insert(QStringLiteral("PIP_DISABLE_PIP_VERSION_CHECK"), QStringLiteral("1"));
    // HOME is set above, so Python would otherwise add the user's own site-packages, and the
    // import could succeed with modules the runtime lacks.
    environment.insert(QStringLiteral("PYTHONNOUSERSITE"), QStringLiteral("1"));
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    // Variable names are case-sensitive and tools differ in the spelling they read, so both are
    // passed on. One that is not set stays absent instead of becoming an empty value.
    for (const char* name : {"HTTP_PROXY", "HTTPS_PROXY", "NO_PROXY", "http_proxy", "https_proxy", "no_proxy"}) {
        const QString key = QString::fromLatin1(name);
        if (own.contains(key))
            environment.insert(key, own.value(key));
    }
    return environment;
}

bool verifyRuntime(const QString& serverExecutable, Clock& clock, std::stop_token token)
{
    if (!QwenSpeechRuntime::isExecutableFile(serverExecutable))
        return false;
    const QString folder = QwenSpeechRuntime::folderOf(serverExecutable);
    if (QwenSpeechRuntime::isVerified(folder))
        return true;
    const QString interpreter = folder + QStringLiteral("/bin/python3");
    if (!QwenSpeechRuntime::isExecutableFile(interpreter))
        return false;

    WatchedChildProcess::Command check;
    check.program = interpreter;
    check.arguments = {QStringLiteral("-c"), QStringLiteral("import mlx_audio.server")};
    check.environment = runtimeChildEnvironment();
    // Success of the run is the whole answer, so the output is not kept.
    check.output = WatchedChildProcess::Output::discarded;
    check.limit = WatchedChildProcess::Limit::total;
    check.timeLimit = importCheckLimit;
    if (!WatchedChildProcess(clock).run(check, token).succeeded())
        return false;
    // The marker comes last, so an import that fails, times out or is stopped leaves no new one
    // behind.
    try {
        writeFileAtomically(folder + QLatin1Char('/') + QLatin1String(QwenSpeechRuntime::markerFileName),
                            QwenSpeechRuntime::markerContents(QDateTime::currentDateTimeUtc()), 0644);
    } catch (const AtomicWriteError& error) {
        QuillmarshLog::app.error(QStringLiteral("Qwen runtime: the verification marker could not be written: %1")
                                     .arg(QString::fromUtf8(error.what())));
        return false;
    }
    return true;
}

} // namespace qm::internal
