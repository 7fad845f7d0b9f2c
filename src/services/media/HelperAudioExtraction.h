// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessRunner.h"
#include "services/media/DownloadResult.h"
#include "services/media/MediaInputPreparer.h"
#include "services/media/WebLink.h"

#include <QStringList>
#include <QUrl>

#include <functional>
#include <stop_token>

namespace qm::UsageTelemetry {
class FailureBox;
} // namespace qm::UsageTelemetry

namespace qm::MediaDownloader {

// Fetches the best audio of a web link with the link-download helper (the best
// sound-only format, else the best one with picture and sound) into a private
// "ostrel-<UUID>" folder of its own under the temporary folder, with its info
// file, and hands it to media preparation, which takes out the sound. A failed run removes its
// folder; a successful one leaves only the audio it returns. Only a stop that the application or the holder of the child
// asked for counts as "Cancelled"; any other death by a signal is a crash.
// Blocking: call from a worker task.
class HelperAudioExtraction {
public:
    using ProgressCallback = std::function<void(const QString& line)>;

    // A countable failure's code goes to `failures`. The helper's connections
    // are judged by `isLocal` (by default isLocalNetworkLink): a public link's
    // run reaches nothing on this computer or the local network.
    HelperAudioExtraction(const MediaInputPreparer& preparer, UsageTelemetry::FailureBox& failures,
                          LocalAddressJudge isLocal = {});

    // The helper's ten arguments: format choice, info file, output template,
    // then the end-of-options marker and the link.
    static QStringList ytDlpArguments(const QString& outputTemplate, const QUrl& url);

    // Throws CancellationError, DownloadError (RefusedRedirectError when the
    // helper was kept from an address on this computer or the local network),
    // the launch error, or the preparation error. Records the failure code of a countable failure.
    DownloadResult extractAudio(const QUrl& url, std::stop_token token,
                                const ChildProcessRunner::StartCallback& onStart,
                                const ProgressCallback& progress) const;

private:
    QString helperPath(const QUrl& url, std::stop_token token, const ProgressCallback& progress) const;
    DownloadResult collectOutput(const QString& runFolder, const QString& baseName, std::stop_token token,
                                 const ProgressCallback& progress) const;

    const MediaInputPreparer& m_preparer;
    UsageTelemetry::FailureBox& m_failures;
    LocalAddressJudge m_isLocal;
};

} // namespace qm::MediaDownloader
