// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/internal/LiveSidecarProcess.h"

#include "base/MainThread.h"
#include "core/QuillmarshLog.h"
#include "platform/ChildProcessLimits.h"
#include "speech/server/QwenSpeechSidecarLaunch.h"
#include "speech/server/QwenSpeechSidecarOutputLog.h"

#include <QProcess>
#include <QCoreApplication>
#include <QProcessEnvironment>

#include <csignal>
#include <future>
#include <poll.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace qm::internal {

namespace {

// Starts the child on the main thread, gives its QProcess to the application object, then watches
// and signals the child through a pidfd. A failed start travels back to the calling thread as an
// exception. After a start, isRunning() polls the descriptor and waitForExit() repeats that in
// short slices, while the finished handler on the main thread logs the end, closes the log and
// frees the QProcess.
QProcessEnvironment environmentOf(const QwenSpeechSidecarLaunch& launch)
{
    QProcessEnvironment environment;
    for (auto it = launch.environment.cbegin(); it != launch.environment.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

void logEnd(int exitCode, QProcess::ExitStatus status)
{
    const QString reason = status == QProcess::NormalExit ? QStringLiteral("exit") : QStringLiteral("signal");
    QuillmarshLog::app.info(
        QStringLiteral("Qwen Speech sidecar: owned process terminated (status=%1, reason=%2).").arg(exitCode).arg(reason));
}

// On the main thread: the started QProcess, owned by the application object.
QProcess* startOnMainThread(const QwenSpeechSidecarLaunch& launch,
                            const std::shared_ptr<QwenSpeechSidecarOutputLog>& log)
{
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(launch.executable);
    process->setArguments(launch.arguments);
    process->setProcessEnvironment(environmentOf(launch));
    process->setWorkingDirectory(launch.currentDirectory);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    tieChildToParent(*process, log->descriptor());
    // Connected before start() so that no end is missed. The captured pointer keeps the log alive
    // as long as the connection.
    QObject::connect(process, &QProcess::finished, process, [process, log](int exitCode, QProcess::ExitStatus status) {
        logEnd(exitCode, status);
        log->close();
        // Deleting the object inside its own signal would pull it from under the emitting code, so
        // this waits for the event loop.
        process->deleteLater();
    });
    process->start();
    // -1 waits without a time limit. A failed start emits no finished signal, so the log and the
    // QProcess are released here.
    if (!process->waitForStarted(-1)) {
        const QString error = process->errorString();
        log->close();
        delete process;
        throw std::runtime_error(error.toStdString());
    }
    return process;
}

} // namespace

std::shared_ptr<LiveSidecarProcess> LiveSidecarProcess::start(const QwenSpeechSidecarLaunch& launch,
                                                              std::shared_ptr<QwenSpeechSidecarOutputLog> log)
{
    QProcess* process = nullptr;
    if (isMainThread()) {
        process = startOnMainThread(launch, log);
    } else {
        // A promise cannot be copied; sharing it lets the lambda be copied and keeps the promise
        // alive until the result is set.
        auto started = std::make_shared<std::promise<QProcess*>>();
        auto result = started->get_future();
        postToMainThread([launch, log, started] {
            try {
                started->set_value(startOnMainThread(launch, log));
            } catch (...) {
                started->set_exception(std::current_exception());
            }
        });
        // Blocks until the main thread has run the lambda and rethrows a failed start here, so the
        // main thread must not be waiting for this caller.
        process = result.get();
    }
    const long long pid = process->processId();
    const int pidfd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    return std::shared_ptr<LiveSidecarProcess>(new LiveSidecarProcess(process, pid, pidfd));
}

LiveSidecarProcess::LiveSidecarProcess(QProcess* process, long long pid, int pidfd)
    : m_process(process), m_pid(pid), m_pidfd(pidfd)
{
}

LiveSidecarProcess::~LiveSidecarProcess()
{
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

bool LiveSidecarProcess::isRunning() const
{
    if (m_pidfd < 0)
        return false;
    // The descriptor becomes readable once the child has ended.
    pollfd entry{m_pidfd, POLLIN, 0};
    // A zero timeout only looks: the result 0 means nothing is readable yet, so the child still
    // runs.
    return ::poll(&entry, 1, 0) == 0;
}

void LiveSidecarProcess::signal(int number)
{
    if (m_pidfd >= 0)
        ::syscall(SYS_pidfd_send_signal, m_pidfd, number, nullptr, 0);
}

void LiveSidecarProcess::terminate()
{
    signal(SIGTERM);
}

void LiveSidecarProcess::kill()
{
    signal(SIGKILL);
}

bool LiveSidecarProcess::waitForExit(std::chrono::milliseconds timeout, std::stop_token token)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (isRunning()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A last look, since the child may have ended just before the limit or the stop request.
        if (left.count() <= 0 || token.stop_requested())
            return !isRunning();
        // Slices of at most 50 ms let a stop request be noticed; with 120 ms left the waits are
        // about 50, 50 and 20 ms.
        pollfd entry{m_pidfd, POLLIN, 0};
        ::poll(&entry, 1, int(std::min<long long>(left.count(), 50)));
    }
    return true;
}

} // namespace qm::internal
