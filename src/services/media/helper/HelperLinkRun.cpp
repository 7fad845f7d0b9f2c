// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperLinkRun.h"

#include "services/media/helper/HelperOutput.h"
#include "services/media/LineSink.h"

namespace qm::MediaDownloader {

// Starts the helper with the guard's arguments in front of the caller's. runReading() fills in the
// limits and callbacks and hands over to run(), which asks the guard for its arguments on every
// call, before the child is created; a guard that cannot listen therefore throws with nothing
// started.
HelperLinkRun::HelperLinkRun(const QUrl& link, LocalAddressJudge isLocal) : m_guard(link, std::move(isLocal)) {}

ChildProcessResult HelperLinkRun::run(const QString& executable, const QStringList& arguments,
                                      ChildProcessOptions options, const ChildProcessRunner::StartCallback& onStart)
{
    return ChildProcessRunner::create(executable, m_guard.helperArguments() + arguments, std::move(options))->run(onStart);
}

HelperRunOutcome HelperLinkRun::runReading(const QString& executable, const QStringList& arguments,
                                           const std::function<void(const QByteArray&)>& onOutput, LineSink& errors,
                                           const ChildProcessRunner::StartCallback& onStart, std::stop_token token)
{
    ChildProcessOptions options;
    options.timeLimit = helperRunLimit;
    options.outputCap = helperRunOutputCap;
    options.stopToken = token;
    options.onStandardOutput = onOutput;
    // Holding `errors` by reference works because run() returns after the child has ended, within
    // this call.
    options.onStandardError = [&errors](const QByteArray& chunk) { collectText(chunk, errors); };
    const ChildProcessResult ran = run(executable, arguments, std::move(options), onStart);
    return {ran.status, ran.stopRequested};
}

} // namespace qm::MediaDownloader
