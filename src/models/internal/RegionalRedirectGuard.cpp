// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/internal/RegionalRedirectGuard.h"

namespace qm {

// Wraps a caller's redirect validator and keeps the latest refusal for whoever handles the end of
// the request. The client calls the function from decider, which leads to allowRedirect;
// storedFailure is read afterwards.
RegionalRedirectGuard::RegionalRedirectGuard(Validator validator)
    : m_validator(std::move(validator))
{
}

bool RegionalRedirectGuard::allowRedirect(const RedirectTarget& target)
{
    // An invalid or empty target never reaches the validator, which runs before the lock is taken
    // and so doesn't block storedFailure.
    if (target.url.isValid() && !target.url.isEmpty() && m_validator(target))
        return true;
    std::lock_guard lock(m_lock);
    m_storedFailure = RegionalModelDownloader::DownloadError::untrustedRedirectHost(reportedHost(target.url));
    return false;
}

std::function<bool(const RedirectTarget&)> RegionalRedirectGuard::decider()
{
    return [this](const RedirectTarget& target) { return allowRedirect(target); };
}

std::optional<RegionalModelDownloader::DownloadError> RegionalRedirectGuard::storedFailure() const
{
    std::lock_guard lock(m_lock);
    return m_storedFailure;
}

QString RegionalRedirectGuard::reportedHost(const QUrl& target)
{
    const QString host = target.isValid() ? target.host() : QString();
    return host.isEmpty() ? QStringLiteral("unknown") : host;
}

} // namespace qm
