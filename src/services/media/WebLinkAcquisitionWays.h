// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/DirectMediaFetch.h"
#include "services/media/HelperAudioExtraction.h"
#include "services/media/LinkAcquisitionWays.h"
#include "services/media/MediaInputPreparer.h"

#include <memory>

namespace qm {

class HttpClient;
class LocalComputeCoordinator;

namespace MediaDownloader {

// The ways a link download really takes: plain HTTP through the given client,
// the link-download helper, and media preparation under the given compute
// permit. Countable failures of the plain download and of the helper are
// recorded in the given failure slot of the usage telemetry. All three
// outlive the ways.
class WebLinkAcquisitionWays : public LinkAcquisitionWays {
public:
    WebLinkAcquisitionWays(const HttpClient& client, LocalComputeCoordinator& coordinator,
                           UsageTelemetry::FailureBox& failures);

    QString fetchDirect(const QUrl& url, bool checkMediaType, std::optional<qint64> byteCap,
                        std::stop_token token, const TransferProgress& progress) override;
    bool looksLikeMedia(const QUrl& url, std::stop_token token) override;
    DownloadResult extractAudio(const QUrl& url, std::stop_token token,
                                const ChildProcessRunner::StartCallback& onStart,
                                const ProgressCallback& progress) override;
    QString fetchPageText(const QUrl& url, std::stop_token token) override;
    std::optional<QString> streamFileName(const QUrl& url, std::stop_token token) override;

private:
    DirectMediaFetch m_fetch;
    MediaInputPreparer m_preparer;
    HelperAudioExtraction m_extraction;
};

} // namespace MediaDownloader

} // namespace qm
