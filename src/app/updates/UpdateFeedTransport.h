// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <stop_token>

namespace qm {

// One answer of the update feed's server, as the update checker judges it.
struct UpdateFeedAnswer {
    enum class Kind {
        http,             // an HTTP response with `status` (and `body` for GET)
        transportFailure, // no answer: no connection, a time-out, a refused connection ...
        notHttp,          // an answer that is not an HTTP response
    };
    Kind kind = Kind::transportFailure;
    int status = 0;
    QByteArray body;
    QString failure; // what went wrong, for the log
};

// Sends one request to the update feed. Blocks the calling worker thread; never
// stores cookies, cache entries or credentials. Safe to call from any thread.
class UpdateFeedTransport {
public:
    virtual ~UpdateFeedTransport() = default;

    // `method` is "HEAD" or "GET"; a GET keeps at most `maxBodyBytes` of the body.
    virtual UpdateFeedAnswer send(const QUrl& url, const QByteArray& method, std::chrono::milliseconds timeout,
                                  qint64 maxBodyBytes, std::stop_token token) = 0;
};

} // namespace qm
