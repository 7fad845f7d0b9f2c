// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpRequest.h"
#include "platform/http/HttpResponse.h"
#include "platform/http/HttpResponseSink.h"

#include <QByteArray>

#include <stop_token>

namespace qm {

class Clock;

// The application's one HTTP client (libcurl underneath). Every call blocks the
// calling thread, so it is made from a worker, never from the main thread. It
// stops promptly when the stop token is triggered (throwing CancellationError),
// verifies TLS certificates and host names always, speaks only http and https,
// and never follows a redirect on its own: each hop goes to the request's guard.
// Bodies are passed on untouched (no content decoding is asked for).
//
// Failures of the exchange throw HttpError; an HTTP status is a response, not
// an error. The object holds only configuration and may be shared by threads.
class HttpClient {
public:
    struct Configuration {
        // PEM certificates trusted in place of the system's store; empty means
        // the system's store. Tests trust only the certificate they generated.
        QByteArray trustedCertificatesPem;
        QByteArray userAgent = "Quillmarsh";
        // The clock of the stall and total time limits; null means the system clock.
        Clock* clock = nullptr;
    };

    HttpClient();
    explicit HttpClient(Configuration configuration);

    // The client with the default configuration.
    static const HttpClient& shared();

    // Performs `request` and streams the final response into `sink`. Returns the
    // final response's head (without the body). A redirect the guard refuses is
    // delivered as the final response, with `refusedRedirect` set.
    HttpResponse send(const HttpRequest& request, HttpResponseSink& sink, std::stop_token token = {}) const;

    // Performs `request` and keeps up to `maxBodyBytes` of the body in memory;
    // a longer body ends the exchange with `bodyTruncated` set.
    HttpResponse fetch(const HttpRequest& request, qint64 maxBodyBytes, std::stop_token token = {}) const;

    const Configuration& configuration() const { return m_configuration; }

private:
    Configuration m_configuration;
};

} // namespace qm
