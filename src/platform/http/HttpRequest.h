// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpHeaders.h"
#include "platform/http/RedirectTarget.h"

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace qm {

// One HTTP exchange to perform. Redirects are never followed on their own: each
// hop is offered to `redirectGuard`, and without a guard the redirect response
// itself is the answer.
struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    HttpHeaders headers;
    QByteArray body;
    // When set, the body is streamed from this file as it is sent, so a large
    // upload is never held in memory; `body` is then ignored. Its length is the
    // file's size when the exchange starts. A file that cannot be opened ends
    // the exchange before anything is sent.
    QString bodyFilePath;

    // The longest time the exchange may go without receiving anything (the
    // connection counts): a stalled transfer ends with a time-out.
    std::chrono::milliseconds stallTimeout{std::chrono::seconds(60)};
    // The longest time the whole exchange may take, redirects included; none
    // for transfers whose length depends on the size of what they fetch.
    std::optional<std::chrono::milliseconds> totalTimeout;

    // Decides, hop by hop, whether a redirect to the given target is followed.
    std::function<bool(const RedirectTarget& target)> redirectGuard;
    // Redirects followed before the exchange fails as a loop.
    int maxRedirects = 16;

    // Asks for the bytes from `offset` to the end ("Range: bytes=<offset>-").
    void setRangeFrom(qint64 offset);
};

} // namespace qm
