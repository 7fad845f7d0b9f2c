// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalModelDownloader.h"
#include "platform/http/RedirectTarget.h"

#include <QUrl>

#include <functional>
#include <mutex>
#include <optional>

namespace qm {

// Decides each redirect of one request with a validator and remembers a
// refusal, so the request reports `untrustedRedirectHost` with the refused
// host rather than the redirect response or a transport error it ends with.
// Thread-safe: the decision and the reading of the failure may come from
// different threads.
class RegionalRedirectGuard {
public:
    using Validator = std::function<bool(const RedirectTarget&)>;

    explicit RegionalRedirectGuard(Validator validator);

    // True: follow the redirect to `target`. False: refuse it and record the
    // failure (host "unknown" when the target has none), replacing any earlier one.
    bool allowRedirect(const RedirectTarget& target);

    // A hop decider for HttpRequest::redirectGuard; the guard must outlive the request.
    std::function<bool(const RedirectTarget&)> decider();

    std::optional<RegionalModelDownloader::DownloadError> storedFailure() const;

    // The host a refused redirect is reported with.
    static QString reportedHost(const QUrl& target);

private:
    Validator m_validator;
    mutable std::mutex m_lock;
    std::optional<RegionalModelDownloader::DownloadError> m_storedFailure;
};

} // namespace qm
