// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/HttpError.h"

namespace qm {

HttpError::HttpError(Kind kind, QString detail)
    : std::runtime_error(messageFor(kind).toStdString())
    , m_kind(kind)
    , m_detail(std::move(detail))
{
}

QString HttpError::message() const
{
    return messageFor(m_kind);
}

long long HttpError::urlErrorCode() const
{
    switch (m_kind) {
    case Kind::InvalidRequest: return -1000;
    case Kind::CannotFindHost: return -1003;
    case Kind::CannotConnect: return -1004;
    case Kind::SecureConnectionFailed: return -1200;
    case Kind::TimedOut: return -1001;
    case Kind::ConnectionLost: return -1005;
    case Kind::TooManyRedirects: return -1007;
    case Kind::Other: break;
    }
    return -1;
}

QString HttpError::messageFor(Kind kind)
{
    switch (kind) {
    case Kind::InvalidRequest:
        return QStringLiteral("The request could not be made.");
    case Kind::CannotFindHost:
        return QStringLiteral("A server with the specified hostname could not be found.");
    case Kind::CannotConnect:
        return QStringLiteral("Could not connect to the server.");
    case Kind::SecureConnectionFailed:
        return QStringLiteral("A secure connection to the server could not be made.");
    case Kind::TimedOut:
        return QStringLiteral("The request timed out.");
    case Kind::ConnectionLost:
        return QStringLiteral("The network connection was lost.");
    case Kind::TooManyRedirects:
        return QStringLiteral("Too many redirects.");
    case Kind::Other:
        break;
    }
    return QStringLiteral("A network error occurred.");
}

} // namespace qm
