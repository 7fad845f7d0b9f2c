// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/updates/UpdateFeedProbe.h"

#include <QUrl>

namespace qm::UpdateFeedProbe {

namespace {

// The probe only wants the status; a GET fallback keeps a small prefix at most.
constexpr qint64 probeBodyLimit = 64 * 1024;

} // namespace

bool isValidFeedAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || scheme == u"http";
}

UpdateFeedState judge(const UpdateFeedAnswer& answer)
{
    if (answer.kind != UpdateFeedAnswer::Kind::http)
        return UpdateFeedState::unreachable;
    if (answer.status >= 200 && answer.status <= 299)
        return UpdateFeedState::live;
    // Only "not found" and "gone" say the feed does not exist yet; refusals,
    // time-outs and rate limits are passing conditions, not an absent feed.
    if (answer.status == 404 || answer.status == 410)
        return UpdateFeedState::notPublished;
    return UpdateFeedState::unreachable;
}

UpdateFeedState probe(const QString& feedAddress, UpdateFeedTransport& transport, std::chrono::milliseconds timeout,
                      std::stop_token token)
{
    if (!isValidFeedAddress(feedAddress))
        return UpdateFeedState::notPublished;
    const QUrl url(feedAddress, QUrl::StrictMode);
    UpdateFeedAnswer answer = transport.send(url, "HEAD", timeout, 0, token);
    if (answer.kind == UpdateFeedAnswer::Kind::http && (answer.status == 405 || answer.status == 501))
        answer = transport.send(url, "GET", timeout, probeBodyLimit, token);
    return judge(answer);
}

} // namespace qm::UpdateFeedProbe
