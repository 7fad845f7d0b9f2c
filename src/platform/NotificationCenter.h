// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace qm {

// The desktop's notification centre: shows a banner with a title and a body.
// Every call returns at once and answers through its handler later, possibly
// on another thread; the handler is called exactly once.
class NotificationCenter {
public:
    enum class AuthorizationStatus { notDetermined, denied, authorized, provisional, ephemeral };

    // One banner. Each request has its own identifier, so a banner never
    // replaces an earlier one.
    struct Request {
        QString identifier;
        QString title;
        QString body;
    };

    // An error is the failure's description, for the log.
    using Error = std::optional<QString>;
    using StatusHandler = std::function<void(AuthorizationStatus)>;
    using AuthorizationHandler = std::function<void(bool granted, Error error)>;
    using AddHandler = std::function<void(Error error)>;

    virtual ~NotificationCenter() = default;

    virtual void authorizationStatus(StatusHandler handler) = 0;
    // Asks the user to allow banners with sound.
    virtual void requestAuthorization(AuthorizationHandler handler) = 0;
    // Shows the banner at once.
    virtual void add(const Request& request, AddHandler handler) = 0;

    // The process-wide centre of this desktop, created on first use.
    static NotificationCenter& current();
};

} // namespace qm
