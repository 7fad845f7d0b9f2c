// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpHeaders.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace qm {

// The final response of an exchange: its head, and the body when the exchange
// collected it in memory.
struct HttpResponse {
    int status = 0;
    // The address that answered, after the redirects that were followed.
    QUrl url;
    HttpHeaders headers;
    // The declared Content-Length, or -1 when the server declared none.
    qint64 contentLength = -1;

    // Set when the server redirected and the request's guard refused the target;
    // the response is then the redirect response itself.
    std::optional<QUrl> refusedRedirect;

    // Filled by HttpClient::fetch. `bodyTruncated` means the body was longer
    // than the limit the caller gave; `body` then holds only its first part.
    QByteArray body;
    bool bodyTruncated = false;

    // The exchange was ended by the response sink before the body was complete.
    bool endedBySink = false;
};

} // namespace qm
