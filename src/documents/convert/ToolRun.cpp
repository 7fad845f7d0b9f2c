// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/convert/ToolRun.h"

#include "documents/DocumentExtractorError.h"
#include "platform/process/ChildProcessRunner.h"

#include <QFileInfo>

#include <limits>
#include <memory>
#include <mutex>

namespace qm::DocumentExtractor {

namespace {

// Filled by the pipes' reader threads while the tool runs.
struct CappedStreams {
    std::mutex lock;
    QByteArray output;
    QByteArray errors;
    bool overflowed = false;
    std::weak_ptr<ChildProcessRunner> runner;
};

} // namespace

CappedToolRun runCapped(const QString& executable, const QStringList& arguments, std::chrono::milliseconds timeout,
                        qint64 outputLimit, std::stop_token token, int standardInput)
{
    auto streams = std::make_shared<CappedStreams>();
    ChildProcessOptions options;
    options.timeLimit = timeout;
    options.stopToken = token;
    options.standardInput = standardInput;
    // Both streams go to the callbacks below, which hold them in their own bounds.
    options.outputCap = std::numeric_limits<qsizetype>::max() / 2;
    options.onStandardOutput = [streams, outputLimit](const QByteArray& chunk) {
        std::shared_ptr<ChildProcessRunner> stop;
        {
            const std::lock_guard guard(streams->lock);
            if (streams->overflowed)
                return;
            if (streams->output.size() + chunk.size() > outputLimit) {
                streams->overflowed = true;
                streams->output.clear();
                stop = streams->runner.lock();
            } else {
                streams->output += chunk;
            }
        }
        if (stop)
            stop->cancel();
    };
    options.onStandardError = [streams](const QByteArray& chunk) {
        const std::lock_guard guard(streams->lock);
        const qsizetype room = maximumToolErrorBytes - streams->errors.size();
        if (room > 0)
            streams->errors += chunk.left(room);
    };
    const std::shared_ptr<ChildProcessRunner> runner = ChildProcessRunner::create(executable, arguments, options);
    streams->runner = runner;
    const ChildProcessResult result = runner->run();

    const std::lock_guard guard(streams->lock);
    CappedToolRun run;
    run.timedOut = result.timedOut;
    run.overflowed = streams->overflowed;
    run.tool.output = std::move(streams->output);
    run.tool.errors = std::move(streams->errors);
    run.tool.exitStatus = result.status.exited() ? result.status.exitCode() : result.status.signalNumber();
    return run;
}

ToolOutput runWithDeadline(const QString& executable, const QStringList& arguments,
                           std::chrono::milliseconds timeout, std::stop_token token, int standardInput)
{
    CappedToolRun run = runCapped(executable, arguments, timeout, maximumToolOutputBytes, token, standardInput);
    const QString tool = QFileInfo(executable).fileName().isEmpty() ? QStringLiteral("converter")
                                                                    : QFileInfo(executable).fileName();
    if (run.timedOut)
        throw Error::extractionFailed(tool + QStringLiteral(" timed out after ")
                                      + QString::number(std::chrono::duration_cast<std::chrono::seconds>(timeout).count())
                                      + QStringLiteral(" seconds"));
    if (run.overflowed)
        throw Error::tooLarge(tool + QStringLiteral(" output is larger than the local safety limit of ")
                              + QString::number(maximumToolOutputBytes) + QStringLiteral(" bytes"));
    return std::move(run.tool);
}

} // namespace qm::DocumentExtractor
