// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class PhoneLinkRole;
class iPhoneCompanion;

// The phone link's long-lived objects, as the application object receives
// them: the companion that owns the link, and its role, which start-up, the
// settings window and the activity centre reach it through.
struct LinkModule {
    iPhoneCompanion& companion;
    PhoneLinkRole& role;
};

} // namespace qm
