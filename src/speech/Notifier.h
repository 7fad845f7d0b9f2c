// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

class NotificationCenter;
class UserDefaults;

// Shows a banner when a long task has ended or a background action failed.
// Silent until the first-run flow has finished; asks for permission the first
// time it has something to show where the desktop asks at all. Nothing is
// reported back: failures go to the "app" log. Callable from any thread.
class Notifier {
public:
    Notifier() = delete;

    // Title and body are already in the interface language. Uses the
    // desktop's notification centre and the standard user defaults.
    static void post(const QString& title, const QString& body);
    // The same with the centre and the defaults given; the centre must
    // outlive its answers.
    static void post(const QString& title, const QString& body, NotificationCenter& center,
                     const UserDefaults& defaults);
};

} // namespace qm
