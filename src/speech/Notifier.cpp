// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/Notifier.h"

#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "platform/NotificationCenter.h"

#include <QUuid>

namespace qm {

namespace {

using Status = NotificationCenter::AuthorizationStatus;

void deliver(NotificationCenter& center, const QString& title, const QString& body)
{
    // A new identifier every time, so a banner never replaces an earlier one.
    const NotificationCenter::Request request{QUuid::createUuid().toString(QUuid::WithoutBraces), title, body};
    center.add(request, [](NotificationCenter::Error error) {
        if (error)
            QuillmarshLog::app.error(QStringLiteral("Notifier: could not post notification: ") + *error);
    });
}

void askThenDeliver(NotificationCenter& center, const QString& title, const QString& body)
{
    center.requestAuthorization([&center, title, body](bool granted, NotificationCenter::Error error) {
        // An error and a grant can come together; both are acted on.
        if (error)
            QuillmarshLog::app.error(QStringLiteral("Notifier: authorization failed: ") + *error);
        if (granted)
            deliver(center, title, body);
    });
}

} // namespace

void Notifier::post(const QString& title, const QString& body)
{
    post(title, body, NotificationCenter::current(), UserDefaults::standard());
}

void Notifier::post(const QString& title, const QString& body, NotificationCenter& center,
                    const UserDefaults& defaults)
{
    if (!SettingsKeys::onboardingDone.read(defaults))
        return;
    // The permission state is asked anew on every call, never cached.
    center.authorizationStatus([&center, title, body](Status status) {
        switch (status) {
        case Status::authorized:
        case Status::provisional:
        case Status::ephemeral:
            deliver(center, title, body);
            break;
        case Status::notDetermined:
            askThenDeliver(center, title, body);
            break;
        case Status::denied:
            break;
        }
    });
}

} // namespace qm
