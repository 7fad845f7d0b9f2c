// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackTransport.h"
#include "platform/http/HttpClient.h"

#include <QByteArray>
#include <QUrl>

namespace qm {

// The transport over the application's HTTP client: one POST of the bare
// ticket or report to the endpoint, with no cookies, no cache and no redirect
// followed (a redirect would resend the ticket to another host, so a 3xx is a
// refusal), 25 seconds without progress or 30 in all, and an answer of at most
// 256 KiB, whose receipt must acknowledge exactly what was sent.
class FeedbackHTTPTransport final : public FeedbackTransport {
public:
    struct Configuration {
        // An HTTPS address; empty means no endpoint is configured, and every
        // send is `unavailable` without a request, so tickets stay queued.
        QUrl endpoint;
        // Certificates trusted in place of the system's (tests).
        QByteArray trustedCertificatesPem;
    };

    explicit FeedbackHTTPTransport(Configuration configuration);

    QString send(const FeedbackPayload& payload, std::stop_token token) override;

    // The receipt id the answer grants for `payload`; throws
    // FeedbackTransportError(invalidReceipt) when it does not acknowledge it.
    static QString validateReceipt(const QByteArray& body, const FeedbackPayload& payload);

    static constexpr qint64 maxAnswerBytes = 262'144;
    static constexpr const char* userAgent = "Quillmarsh-Support/1";

private:
    Configuration m_configuration;
    HttpClient m_client;
};

} // namespace qm
