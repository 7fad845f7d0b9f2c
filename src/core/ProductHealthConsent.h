// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

class UserDefaults;

// The two opt-in product-health consents as the user defaults hold them: a
// channel is granted only while its key holds the revision of the consent
// text the user agreed to; a missing key, an empty value or an older revision
// is no consent. Any thread (the user defaults are thread-safe).
struct ProductHealthConsent {
    enum class Channel { diagnostics, usage };

    // The revision stored under a granted channel's key.
    static QString revision();
    static QString key(Channel channel);
    static bool isGranted(Channel channel, const UserDefaults& defaults);
    // Granting stores the revision; withdrawing removes the key.
    static void set(Channel channel, bool granted, UserDefaults& defaults);

    ProductHealthConsent() = delete;
};

} // namespace qm
