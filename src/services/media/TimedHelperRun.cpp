// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/TimedHelperRun.h"

#include "platform/process/ChildProcessRunner.h"

namespace qm::MediaDownloader {

// Runs one helper process to its end and copies the runner's result into a TimedHelperResult,
// turning standard error from bytes into text. Time limit, output cap and stop token travel
// together in the options; the status and the three flags are passed on unjudged, so a caller has
// to check them before relying on the output.
TimedHelperResult runHelperWithTimeout(const QString& executable, const QStringList& arguments,
                                       const ChildProcessRunner::StartCallback& onStart,
                                       std::chrono::milliseconds limit, std::stop_token token,
                                       qsizetype outputCap)
{
    ChildProcessOptions options;
    options.timeLimit = limit;
    options.outputCap = outputCap;
    options.stopToken = token;
    const ChildProcessResult run = ChildProcessRunner::create(executable, arguments, options)->run(onStart);
    TimedHelperResult result;
    result.status = run.status;
    result.output = run.output;
    result.errorText = QString::fromUtf8(run.errors);
    result.timedOut = run.timedOut;
    result.stopRequested = run.stopRequested;
    result.outputOverflowed = run.outputOverflowed;
    return result;
}

} // namespace qm::MediaDownloader
