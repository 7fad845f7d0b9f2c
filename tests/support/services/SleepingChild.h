// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessHandle.h"
#include "platform/process/ChildProcessRunner.h"
#include "services/media/DownloadError.h"

#include <QString>

#include <atomic>
#include <memory>
#include <stop_token>

namespace qm::test {

// Stands in for a download helper that runs until it is stopped: a real
// `sleep` child that only `token` or a stop through the handle given to
// `onStart` ends. The download then ends as cancelled. `started`, when given,
// is set once the child runs and the handle has been handed over.
[[noreturn]] inline void runSleepingChildUntilStopped(std::stop_token token,
                                                      const ChildProcessRunner::StartCallback& onStart,
                                                      std::atomic<bool>* started = nullptr)
{
    ChildProcessOptions options;
    options.stopToken = std::move(token);
    auto child = ChildProcessRunner::create(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, options);
    child->run([&](const std::shared_ptr<ChildProcessHandle>& handle) {
        onStart(handle);
        if (started != nullptr)
            *started = true;
    });
    throw MediaDownloader::DownloadError::cancelled();
}

} // namespace qm::test
