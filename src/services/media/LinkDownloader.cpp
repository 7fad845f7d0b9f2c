// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/LinkDownloader.h"

#include "base/CancellationError.h"
#include "base/LocalAddress.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "platform/http/HttpError.h"
#include "services/media/DownloadDeadline.h"
#include "services/media/DownloadError.h"
#include "services/media/HelperHosts.h"
#include "services/media/LinkTooSlowError.h"
#include "services/media/MediaExtensions.h"
#include "services/media/PageScraper.h"
#include "services/media/RefusedRedirectError.h"
#include "services/media/WebLink.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>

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

// A plain download's progress as a line for `progress`: "Downloading <file>…"
// with its percent where the server declared the size, else the amount
// received; a line only when that figure changes.
TransferProgress transferLines(const QUrl& url, const ProgressCallback& progress)
{
    if (!progress)
        return {};
    auto lastFigure = std::make_shared<QString>();
    return [prefix = downloadingText(url), progress, lastFigure](qint64 received, std::optional<qint64> total) {
        const QString figure = total ? QString::number(std::min<qint64>(100, received * 100 / *total)) + u'%'
                                     : localizedDataSize(received);
        if (figure == *lastFigure)
            return;
        *lastFigure = figure;
        progress(prefix + u' ' + figure);
    };
}

VideoMetadata pageSearchRecord(const QUrl& url, const std::optional<QString>& title)
{
    VideoMetadata metadata;
    metadata.title = title;
    metadata.webpageURL = url.toString(QUrl::FullyEncoded);
    metadata.extractor = QStringLiteral("page-scrape");
    return metadata;
}

// A failure that another way of getting the media cannot mend and must not
// hide: a full disk stays full for the helper too, and a link that redirected
// onto the local network is not handed to a helper that would follow it.
bool endsTheDownload(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const RefusedRedirectError&) {
        return true;
    } catch (const std::system_error& error) {
        return error.code() == std::errc::no_space_on_device;
    } catch (...) {
        return false;
    }
}

// The candidates a page search may fetch: a public page does not get to send
// the download to this computer or the local network.
QList<QUrl> reachableCandidates(const QList<QUrl>& candidates, const QUrl& page)
{
    if (isLocalNetworkLink(page))
        return candidates;
    QList<QUrl> reachable;
    for (const QUrl& candidate : candidates) {
        if (!isLocalNetworkLink(candidate))
            reachable.append(candidate);
    }
    return reachable;
}

} // namespace

LinkDownloader::LinkDownloader(LinkAcquisitionWays& ways, Clock& clock, Clock::Duration overallLimit)
    : m_ways(ways)
    , m_clock(clock)
    , m_overallLimit(overallLimit)
{
}

DownloadResult LinkDownloader::download(const QUrl& url, std::stop_token token,
                                        const ChildProcessRunner::StartCallback& onStart,
                                        const ProgressCallback& progress) const
{
    // A link of another scheme never reaches a request or the helper.
    if (!isWebLink(url))
        throw DownloadError(localizedFromDefaults(QStringLiteral("Only web links (http or https) can be downloaded.")));
    const DownloadDeadline deadline(m_clock, m_overallLimit, token);
    try {
        return route(url, deadline.token(), onStart, progress);
    } catch (...) {
        // The limit stopped the ways (as a cancellation, or as a failure the
        // stop caused): the download timed out, unless the caller stopped too.
        if (deadline.expired() && !token.stop_requested())
            throw LinkTooSlowError();
        throw;
    }
}

DownloadResult LinkDownloader::route(const QUrl& url, std::stop_token token,
                                     const ChildProcessRunner::StartCallback& onStart,
                                     const ProgressCallback& progress) const
{
    if (mediaExtensions().contains(QFileInfo(url.path()).suffix().toLower()))
        return downloadDirectLink(url, token, progress);
    if (isHelperHost(url.host().toLower())) {
        report(progress, QStringLiteral("Fetching audio via yt-dlp") + QChar(0x2026));
        return extractOrSearch(url, token, onStart, progress);
    }
    report(progress, downloadingText(url));
    try {
        return {m_ways.fetchDirect(url, true, std::nullopt, token, transferLines(url, progress)), std::nullopt, true};
    } catch (const CancellationError&) {
        throw CancellationError();
    } catch (...) {
        // Any other failure of the plain download only means the link needs the helper.
        if (endsTheDownload(std::current_exception()))
            throw;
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
    return {m_ways.fetchDirect(url, false, std::nullopt, token, transferLines(url, progress)), std::nullopt, true};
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
        if (endsTheDownload(helperFailure))
            throw;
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
        const QList<QUrl> candidates = reachableCandidates(scrapePage(page, url, hint), url);
        const qsizetype checked = std::min<qsizetype>(candidates.size(), maximumCandidatesChecked);
        for (qsizetype index = 0; index < checked; ++index) {
            if (!m_ways.looksLikeMedia(candidates[index], token))
                continue;
            report(progress, QStringLiteral("Downloading media") + QChar(0x2026));
            QString file = m_ways.fetchDirect(candidates[index], false, pageMediaByteCap, token,
                                              transferLines(candidates[index], progress));
            return DownloadResult{std::move(file), pageSearchRecord(url, pageTitle(page)), true};
        }
    } catch (...) {
        // Every other failure of the search ends with the helper's error instead.
        if (endsTheDownload(std::current_exception()))
            throw;
    }
    return std::nullopt;
}

} // namespace qm::MediaDownloader
