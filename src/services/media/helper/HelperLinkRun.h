// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessRunner.h"
#include "services/media/helper/HelperNetworkGuard.h"
#include "services/media/helper/HelperRun.h"
#include "services/media/WebLink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm::MediaDownloader {

class LineSink;

// The one way the application starts the link-download helper on a link
// (saving a video, probing formats, listing a channel, the stream-name hint,
// comments, the transcription's fallback): it owns the link's network guard
// (HelperNetworkGuard), puts the guard's arguments before the run's own and
// keeps the guard until the run has ended, so no run of a public link goes
// out unguarded. After the run it tells whether the guard refused a target.
class HelperLinkRun final {
public:
    // `isLocal` judges targets, by default as the guard does.
    explicit HelperLinkRun(const QUrl& link, LocalAddressJudge isLocal = {});
    HelperLinkRun(const HelperLinkRun&) = delete;
    HelperLinkRun& operator=(const HelperLinkRun&) = delete;

    // Runs `executable` with `arguments` to its end, as
    // ChildProcessRunner::run does. Throws DownloadError when the guard
    // cannot listen (nothing is started), and what the runner throws.
    ChildProcessResult run(const QString& executable, const QStringList& arguments, ChildProcessOptions options,
                           const ChildProcessRunner::StartCallback& onStart = {});

    // The same within a download's long limits (helperRunLimit,
    // helperRunOutputCap): each chunk of standard output goes to `onOutput`
    // as it arrives (and what is left once the child has ended), the
    // decodable chunks of standard error are collected in `errors`. Throws
    // CancellationError when the token stops (the child is stopped first).
    HelperRunOutcome runReading(const QString& executable, const QStringList& arguments,
                                const std::function<void(const QByteArray&)>& onOutput, LineSink& errors,
                                const ChildProcessRunner::StartCallback& onStart, std::stop_token token);

    std::optional<QUrl> refusedTarget() const { return m_guard.refusedTarget(); }
    // As HelperNetworkGuard::throwIfRefused.
    void throwIfRefused() const { m_guard.throwIfRefused(); }

private:
    HelperNetworkGuard m_guard;
};

} // namespace qm::MediaDownloader
