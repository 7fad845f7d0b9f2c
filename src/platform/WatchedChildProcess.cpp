// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WatchedChildProcess.h"

#include "platform/ChildProcessLimits.h"

#include <QProcess>

#include <optional>

namespace qm {

namespace {

void connectOutput(QProcess& process, WatchedChildProcess::Output output)
{
    process.setStandardInputFile(QProcess::nullDevice());
    switch (output) {
    case WatchedChildProcess::Output::merged:
        process.setProcessChannelMode(QProcess::MergedChannels);
        break;
    case WatchedChildProcess::Output::standardOutputOnly:
        process.setStandardErrorFile(QProcess::nullDevice());
        break;
    case WatchedChildProcess::Output::discarded:
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        break;
    }
}

} // namespace

WatchedChildProcess::Result WatchedChildProcess::run(const Command& command, std::stop_token token,
                                                     const OutputHandler& onOutput)
{
    Result result;
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setProcessEnvironment(command.environment);
    connectOutput(process, command.output);
    tieChildToParent(process);
    process.start();
    if (!process.waitForStarted(-1)) {
        result.startError = process.errorString();
        return result;
    }
    result.started = true;

    const bool readsOutput = command.output != Output::discarded;
    auto lastActivity = m_clock.now();
    std::optional<std::chrono::steady_clock::time_point> terminatedAt;
    auto drain = [&] {
        const QByteArray chunk = process.readAll();
        if (chunk.isEmpty())
            return;
        if (command.limit == Limit::silence)
            lastActivity = m_clock.now();
        if (onOutput)
            onOutput(chunk);
    };
    while (process.state() != QProcess::NotRunning) {
        // A child that closed its output returns from the read wait at once;
        // it is then waited for as one without output, so the loop never spins.
        if (!readsOutput || !process.waitForReadyRead(int(pollInterval.count())))
            process.waitForFinished(int(pollInterval.count()));
        drain();
        if (process.state() == QProcess::NotRunning)
            break;
        if (terminatedAt) {
            if (std::chrono::steady_clock::now() - *terminatedAt > killGrace)
                process.kill();
            continue;
        }
        if (token.stop_requested())
            result.cancelled = true;
        else if (m_clock.now() - lastActivity > command.timeLimit)
            result.timedOut = true;
        else
            continue;
        process.terminate();
        terminatedAt = std::chrono::steady_clock::now();
    }
    drain();
    result.signalled = process.exitStatus() == QProcess::CrashExit;
    result.exitStatus = process.exitCode();
    return result;
}

} // namespace qm
