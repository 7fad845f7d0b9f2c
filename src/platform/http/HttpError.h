// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A failure of the exchange itself (no usable response): name resolution,
// connection, TLS, a time-out, a connection that broke off, a redirect loop.
// An HTTP status is never an HttpError; callers judge statuses themselves.
class HttpError : public std::runtime_error {
public:
    enum class Kind {
        InvalidRequest,
        CannotFindHost,
        CannotConnect,
        SecureConnectionFailed,
        TimedOut,
        ConnectionLost,
        TooManyRedirects,
        Other,
    };

    // `detail` is kept for the log (the library's own wording); the message
    // shown to users is the plain one of the kind.
    HttpError(Kind kind, QString detail = {});

    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    // The English user message of this failure.
    QString message() const;

    static QString messageFor(Kind kind);

    // The URL-loading error code the failure codes are read from (-1001 for
    // a time-out, ...); -1 for a failure without one.
    long long urlErrorCode() const;

private:
    Kind m_kind;
    QString m_detail;
};

} // namespace qm
