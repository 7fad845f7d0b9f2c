// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/server/QwenSpeechSidecarProcess.h"

#include <QPointer>

#include <memory>

class QProcess;

namespace qm {
class QwenSpeechSidecarOutputLog;
struct QwenSpeechSidecarLaunch;
} // namespace qm

namespace qm::internal {

// The speech server child. Its QProcess lives on the main thread, so the
// parent-death tie follows the application's life, not a worker's; the other
// calls reach the child through a process file descriptor, so a signal can
// never hit another process that later took the same id, and whether the
// child still runs is known without the main thread's event loop.
class LiveSidecarProcess final : public QwenSpeechSidecarProcess {
public:
    // Starts the child on the main thread (hopping there and waiting when
    // called elsewhere). Throws std::runtime_error when it cannot start; the
    // output log is then closed.
    static std::shared_ptr<LiveSidecarProcess> start(const QwenSpeechSidecarLaunch& launch,
                                                     std::shared_ptr<QwenSpeechSidecarOutputLog> log);
    ~LiveSidecarProcess() override;

    bool isRunning() const override;
    void terminate() override;
    void kill() override;
    bool waitForExit(std::chrono::milliseconds timeout, std::stop_token token) override;
    long long processID() const override { return m_pid; }

private:
    LiveSidecarProcess(QProcess* process, long long pid, int pidfd);
    void signal(int number);

    QPointer<QProcess> m_process; // main thread
    long long m_pid;
    int m_pidfd;
};

} // namespace qm::internal
