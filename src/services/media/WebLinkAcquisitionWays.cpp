// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/WebLinkAcquisitionWays.h"

#include "library/UsageTelemetry.h"
#include "services/media/StreamFileName.h"

namespace qm::MediaDownloader {

// Passes each call on to the member that does the work, and holds no logic of its own. Failure
// codes from the plain fetch reach the failure slot through a lambda that refers to it, while the
// extraction gets the slot directly. The extraction is also handed the preparer, so the preparer
// must stay declared before it in the class.
WebLinkAcquisitionWays::WebLinkAcquisitionWays(const HttpClient& client, LocalComputeCoordinator& coordinator,
                                               UsageTelemetry::FailureBox& failures)
    : m_fetch(client, [&failures](const QString& code) { failures.store(code); })
    , m_preparer(coordinator)
    , m_extraction(m_preparer, failures)
{
}

QString WebLinkAcquisitionWays::fetchDirect(const QUrl& url, bool checkMediaType, std::optional<qint64> byteCap,
                                            std::stop_token token, const TransferProgress& progress)
{
    return m_fetch.fetchDirect(url, checkMediaType, byteCap, token, progress);
}

bool WebLinkAcquisitionWays::looksLikeMedia(const QUrl& url, std::stop_token token)
{
    return m_fetch.looksLikeMedia(url, token);
}

DownloadResult WebLinkAcquisitionWays::extractAudio(const QUrl& url, std::stop_token token,
                                                    const ChildProcessRunner::StartCallback& onStart,
                                                    const ProgressCallback& progress)
{
    return m_extraction.extractAudio(url, token, onStart, progress);
}

QString WebLinkAcquisitionWays::fetchPageText(const QUrl& url, std::stop_token token)
{
    return m_fetch.fetchPageText(url, token);
}

std::optional<QString> WebLinkAcquisitionWays::streamFileName(const QUrl& url, std::stop_token token)
{
    // The qualified name picks the free function; unqualified, the call would find this method and
    // recurse without end.
    return MediaDownloader::streamFileName(url, token);
}

} // namespace qm::MediaDownloader
