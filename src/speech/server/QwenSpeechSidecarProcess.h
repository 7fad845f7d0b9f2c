// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <stop_token>

namespace qm {

// A started speech server process, as the manager sees it. Any thread.
class QwenSpeechSidecarProcess {
public:
    virtual ~QwenSpeechSidecarProcess() = default;

    virtual bool isRunning() const = 0;
    // Asks the process to end (SIGTERM).
    virtual void terminate() = 0;
    // Ends the process at once (SIGKILL): for a process that ignored terminate.
    virtual void kill() = 0;
    // True once the process has ended, waiting up to `timeout`; a stop ends the
    // wait early with whether it has ended by then.
    virtual bool waitForExit(std::chrono::milliseconds timeout, std::stop_token token = {}) = 0;
    // The process id, for telling which sockets it holds; 0 when unknown.
    virtual long long processID() const = 0;
};

} // namespace qm
