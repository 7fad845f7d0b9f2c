// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/HelperRun.h"

#include "base/CancellationError.h"
#include "services/media/ChildOutputPipe.h"
#include "services/media/ChildProcessHandle.h"
#include "services/media/HelperOutput.h"
#include "services/media/LineSink.h"

namespace qm::MediaDownloader {

HelperRunOutcome runHelper(const QString& executable, const QStringList& arguments,
                           const std::function<void(const QByteArray&)>& onOutput, LineSink& errors,
                           const AwaitedChildProcess::StartCallback& onStart, std::stop_token token)
{
    ChildOutputPipe standardOutput(onOutput);
    ChildOutputPipe standardError([&errors](const QByteArray& chunk) { collectText(chunk, errors); });
    auto child = AwaitedChildProcess::create(
        {executable, arguments, -1, standardOutput.writeDescriptor(), standardError.writeDescriptor()});
    std::shared_ptr<ChildProcessHandle> handle;
    const ChildExitStatus status = child->run(token, [&](const std::shared_ptr<ChildProcessHandle>& started) {
        handle = started;
        if (onStart)
            onStart(started);
    });
    throwIfCancelled(token);
    // Finishing hands what is left in each pipe to its chunk callback as well.
    standardOutput.finish();
    standardError.finish();
    return {status, (handle && handle->stopRequested()) || child->cancellationRequested()};
}

} // namespace qm::MediaDownloader
