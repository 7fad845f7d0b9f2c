// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/HelperRun.h"

#include "services/media/HelperOutput.h"
#include "services/media/LineSink.h"

namespace qm::MediaDownloader {

// Fills a set of runner options, starts the child process and blocks until it ends, passing
// standard output straight to the caller's callback and collecting standard error as text.
HelperRunOutcome runHelper(const QString& executable, const QStringList& arguments,
                           const std::function<void(const QByteArray&)>& onOutput, LineSink& errors,
                           const ChildProcessRunner::StartCallback& onStart, std::stop_token token)
{
    ChildProcessOptions options;
    options.timeLimit = helperRunLimit;
    options.outputCap = helperRunOutputCap;
    options.stopToken = token;
    options.onStandardOutput = onOutput;
    // The callback keeps a reference to `errors`, so the sink must outlive the run.
    options.onStandardError = [&errors](const QByteArray& chunk) { collectText(chunk, errors); };
    const ChildProcessResult run = ChildProcessRunner::create(executable, arguments, options)->run(onStart);
    return {run.status, run.stopRequested};
}

} // namespace qm::MediaDownloader
