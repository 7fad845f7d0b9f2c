// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/updates/HttpFeedTransport.h"

#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"

namespace qm {

// Carries the updater's feed request over the HTTP client and folds the result into an
// UpdateFeedAnswer. A response of any status counts as an HTTP answer, leaving the caller to judge
// the code, while an HttpError becomes a transport failure with its text. Other exceptions pass
// through to the caller, which handles cancellation itself.
HttpFeedTransport::HttpFeedTransport(const HttpClient& client) : m_client(client) {}

bool HttpFeedTransport::allowsRedirect(const QUrl& from, const QUrl& target)
{
    const QString scheme = target.scheme().toLower();
    // Refuses every other scheme, including the empty one of a relative address, wherever the
    // redirect starts.
    if (scheme != u"https" && scheme != u"http")
        return false;
    // From http both schemes pass; from https only https does.
    return !(from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && scheme == u"http");
}

UpdateFeedAnswer HttpFeedTransport::send(const QUrl& url, const QByteArray& method, std::chrono::milliseconds timeout,
                                         qint64 maxBodyBytes, std::stop_token token)
{
    HttpRequest request;
    request.url = url;
    request.method = method;
    // Always a fresh answer from the server: no cache on the way.
    request.headers.set("Cache-Control", "no-cache");
    request.headers.set("Pragma", "no-cache");
    request.stallTimeout = timeout;
    request.totalTimeout = timeout;
    request.maxRedirects = 10;
    request.redirectGuard = [url](const QUrl& target) { return allowsRedirect(url, target); };

    UpdateFeedAnswer answer;
    try {
        const HttpResponse response = m_client.fetch(request, maxBodyBytes, token);
        answer.kind = UpdateFeedAnswer::Kind::http;
        answer.status = response.status;
        answer.body = response.body;
        // A cut-off body keeps its HTTP status, so the failure text alone marks the answer as
        // unusable.
        if (response.bodyTruncated)
            answer.failure = QStringLiteral("the feed is larger than %1 bytes").arg(maxBodyBytes);
    } catch (const HttpError& error) {
        answer.kind = UpdateFeedAnswer::Kind::transportFailure;
        answer.failure = error.message() + QStringLiteral(" (") + error.detail() + QLatin1Char(')');
    }
    return answer;
}

} // namespace qm
