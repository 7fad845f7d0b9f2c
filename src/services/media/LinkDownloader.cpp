// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/LinkDownloader.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "services/media/DownloadError.h"
#include "services/media/HelperHosts.h"
#include "services/media/MediaExtensions.h"
#include "services/media/PageScraper.h"
#include "services/media/WebLink.h"

#include <QFileInfo>

#include <exception>

namespace qm::MediaDownloader {

namespace {

void report(const ProgressCallback& progress, const QString& line)
{
    if (progress)
        progress(line);
}

QString downloadingText(const QUrl& url)
{
    return QStringLiteral("Downloading ") + QFileInfo(url.path()).fileName() + QChar(0x2026);
}

VideoMetadata pageSearchRecord(const QUrl& url, const std::optional<QString>& title)
{
    VideoMetadata metadata;
    metadata.title = title;
    metadata.webpageURL = url.toString(QUrl::FullyEncoded);
    metadata.extractor = QStringLiteral("page-scrape");
    return metadata;
}

} // namespace

LinkDownloader::LinkDownloader(LinkAcquisitionWays& ways)
    : m_ways(ways)
{
}

DownloadResult LinkDownloader::download(const QUrl& url, std::stop_token token,
                                        const ChildProcessRunner::StartCallback& onStart,
                                        const ProgressCallback& progress) const
{
    // A link of another scheme never reaches a request or the helper.
    if (!isWebLink(url))
        throw DownloadError(localizedFromDefaults(QStringLiteral("Only web links (http or https) can be downloaded.")));
    if (mediaExtensions().contains(QFileInfo(url.path()).suffix().toLower()))
        return downloadDirectLink(url, token, progress);
    if (isHelperHost(url.host().toLower())) {
        report(progress, QStringLiteral("Fetching audio via yt-dlp") + QChar(0x2026));
        return extractOrSearch(url, token, onStart, progress);
    }
    report(progress, downloadingText(url));
    try {
        return {m_ways.fetchDirect(url, true, std::nullopt, token), std::nullopt};
    } catch (const CancellationError&) {
        throw CancellationError();
    } catch (...) {
        // Any other failure of the plain download only means the link needs the helper.
    }
    report(progress, QStringLiteral("Trying yt-dlp") + QChar(0x2026));
    return extractOrSearch(url, token, onStart, progress);
}

DownloadResult LinkDownloader::downloadAudio(const QUrl& url, std::stop_token token,
                                             const ChildProcessRunner::StartCallback& onStart) const
{
    return download(url, token, onStart, {});
}

DownloadResult LinkDownloader::downloadDirectLink(const QUrl& url, std::stop_token token,
                                                  const ProgressCallback& progress) const
{
    report(progress, downloadingText(url));
    // A link to a media file is final: its download error is the answer.
    return {m_ways.fetchDirect(url, false, std::nullopt, token), std::nullopt};
}

DownloadResult LinkDownloader::extractOrSearch(const QUrl& url, std::stop_token token,
                                               const ChildProcessRunner::StartCallback& onStart,
                                               const ProgressCallback& progress) const
{
    std::exception_ptr helperFailure;
    try {
        return m_ways.extractAudio(url, token, onStart, progress);
    } catch (const CancellationError&) {
        throw CancellationError();
    } catch (const DownloadError& error) {
        if (error.isCancelled())
            throw;
        helperFailure = std::current_exception();
    } catch (...) {
        helperFailure = std::current_exception();
    }
    report(progress, localizedFromDefaults(QStringLiteral("Looking for a media file on the page…")));
    if (auto found = searchPage(url, token, progress))
        return *found;
    // The user sees why the helper failed, never why the page search did.
    std::rethrow_exception(helperFailure);
}

std::optional<DownloadResult> LinkDownloader::searchPage(const QUrl& url, std::stop_token token,
                                                         const ProgressCallback& progress) const
{
    try {
        const QString page = m_ways.fetchPageText(url, token);
        const auto hint = m_ways.streamFileName(url, token);
        const QList<QUrl> candidates = scrapePage(page, url, hint);
        const qsizetype checked = std::min<qsizetype>(candidates.size(), maximumCandidatesChecked);
        for (qsizetype index = 0; index < checked; ++index) {
            if (!m_ways.looksLikeMedia(candidates[index], token))
                continue;
            report(progress, QStringLiteral("Downloading media") + QChar(0x2026));
            QString file = m_ways.fetchDirect(candidates[index], false, pageMediaByteCap, token);
            return DownloadResult{std::move(file), pageSearchRecord(url, pageTitle(page))};
        }
    } catch (...) {
        // Every failure of the search ends with the helper's error instead.
    }
    return std::nullopt;
}

} // namespace qm::MediaDownloader
