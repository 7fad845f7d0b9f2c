// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/updates/UpdateFeedTransport.h"

namespace qm {

class HttpClient;

// The update feed over the application's HTTP client. Redirects are followed
// (at most 10) only to http or https addresses, and never from https down to http.
class HttpFeedTransport : public UpdateFeedTransport {
public:
    // `client` must outlive the transport.
    explicit HttpFeedTransport(const HttpClient& client);

    UpdateFeedAnswer send(const QUrl& url, const QByteArray& method, std::chrono::milliseconds timeout,
                          qint64 maxBodyBytes, std::stop_token token) override;

    // Whether a redirect from `from` to `target` is followed.
    static bool allowsRedirect(const QUrl& from, const QUrl& target);

private:
    const HttpClient& m_client;
};

} // namespace qm
