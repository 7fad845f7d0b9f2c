// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/TransferProgress.h"
#include "services/media/WebLink.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

class HttpClient;
struct HttpResponse;

namespace MediaDownloader {

// Plain HTTP for link downloads: fetching the resource behind a link into the
// application's temporary folder, and asking a server, without the body,
// whether a link is a media file. Requests present themselves as a web
// browser; only http and https links are taken. Blocking: call from a worker thread.
class DirectMediaFetch {
public:
    // Receives the short code of a countable failure ("http.4xx",
    // "url.notMedia", "file.tooLarge") right before the failure is thrown.
    using FailureRecorder = std::function<void(const QString& code)>;

    static const QByteArray userAgent;
    // The most of a web page that is read.
    static constexpr qint64 maximumPageBytes = 5'242'880;

    // Redirects are followed only to http and https, and onto this computer or
    // the local network (as `isLocal` judges, by default isLocalNetworkLink)
    // only from a link that is already there.
    explicit DirectMediaFetch(const HttpClient& client, FailureRecorder recordFailure = {},
                              LocalAddressJudge isLocal = {});

    // Downloads `url` into "ostrel-<UUID>.<extension as written, else audio>"
    // in the temporary folder and returns its path (the caller owns it). With
    // `checkMediaType`, a Content-Type without "audio", "video" or
    // "octet-stream" fails; with `byteCap`, the transfer stops once the body
    // passes it. `progress`, when given, hears of every piece written, with
    // the size the server declared (Content-Length) of a successful answer.
    // Throws DownloadError (RefusedRedirectError for a redirect onto
    // the local network), HttpError (transport), std::system_error when the
    // file cannot be written (ENOSPC on a full disk) or CancellationError.
    QString fetchDirect(const QUrl& url, bool checkMediaType, std::optional<qint64> byteCap,
                        std::stop_token token, const TransferProgress& progress = {}) const;

    // The text of the web page behind `url`, at most its first 5 MiB, decoded
    // as UTF-8 with invalid sequences replaced. Throws DownloadError ("Page
    // returned HTTP <status>" outside 200 to 399), RefusedRedirectError,
    // HttpError or CancellationError.
    QString fetchPageText(const QUrl& url, std::stop_token token) const;

    // HEAD, then a two-byte ranged GET: whether either answers 2xx with a
    // media response. Only the response head is read. Never throws.
    bool looksLikeMedia(const QUrl& url, std::stop_token token) const;

    static bool isMediaResponse(const HttpResponse& response, const QUrl& url);

private:
    void fail(const QString& code, const QString& message) const;

    const HttpClient& m_client;
    FailureRecorder m_recordFailure;
    LocalAddressJudge m_isLocal;
};

} // namespace MediaDownloader

} // namespace qm
