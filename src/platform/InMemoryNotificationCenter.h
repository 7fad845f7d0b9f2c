// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/NotificationCenter.h"

#include <mutex>
#include <vector>

namespace qm {

// A notification centre held in memory for tests: it answers before the call
// returns, with the permission state and failures the test sets, and keeps
// every banner it was asked to show.
class InMemoryNotificationCenter final : public NotificationCenter {
public:
    void authorizationStatus(StatusHandler handler) override;
    void requestAuthorization(AuthorizationHandler handler) override;
    void add(const Request& request, AddHandler handler) override;

    // The state the centre reports; authorized at first.
    void setStatus(AuthorizationStatus status);
    // What the next authorization requests answer; a grant moves the status
    // to authorized, a refusal to denied.
    void setAuthorizationAnswer(bool granted, Error error = std::nullopt);
    // Makes every later add fail with this description (none: succeed).
    void setAddError(Error error);

    std::vector<Request> shown() const;
    int authorizationRequests() const;

private:
    mutable std::mutex m_mutex;
    AuthorizationStatus m_status = AuthorizationStatus::authorized;
    bool m_grants = true;
    Error m_authorizationError;
    Error m_addError;
    std::vector<Request> m_shown;
    int m_authorizationRequests = 0;
};

} // namespace qm
