// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InMemoryNotificationCenter.h"

namespace qm {

// Answers permission and banner requests from state set beforehand, calling each handler on the
// caller's thread before returning. The mutex guards that state, and results are copied out under
// it so that handlers run unlocked and may call back in. An authorization request also changes the
// status that later queries report.
void InMemoryNotificationCenter::authorizationStatus(StatusHandler handler)
{
    AuthorizationStatus status;
    {
        std::lock_guard lock(m_mutex);
        status = m_status;
    }
    handler(status);
}

void InMemoryNotificationCenter::requestAuthorization(AuthorizationHandler handler)
{
    bool granted;
    Error error;
    {
        std::lock_guard lock(m_mutex);
        ++m_authorizationRequests;
        granted = m_grants;
        error = m_authorizationError;
        // Follows the grant alone: a refusal moves the status to denied whether or not an error is
        // set with it.
        m_status = granted ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
    }
    handler(granted, error);
}

void InMemoryNotificationCenter::add(const Request& request, AddHandler handler)
{
    Error error;
    {
        std::lock_guard lock(m_mutex);
        error = m_addError;
        // Only banners added without error are kept. The status isn't consulted, so a banner is
        // recorded even while it is denied.
        if (!error)
            m_shown.push_back(request);
    }
    handler(error);
}

void InMemoryNotificationCenter::setStatus(AuthorizationStatus status)
{
    std::lock_guard lock(m_mutex);
    m_status = status;
}

void InMemoryNotificationCenter::setAuthorizationAnswer(bool granted, Error error)
{
    std::lock_guard lock(m_mutex);
    m_grants = granted;
    m_authorizationError = std::move(error);
}

void InMemoryNotificationCenter::setAddError(Error error)
{
    std::lock_guard lock(m_mutex);
    m_addError = std::move(error);
}

std::vector<NotificationCenter::Request> InMemoryNotificationCenter::shown() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

int InMemoryNotificationCenter::authorizationRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_authorizationRequests;
}

} // namespace qm
