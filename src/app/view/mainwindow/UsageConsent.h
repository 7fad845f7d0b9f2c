// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class UserDefaults;

// Whether the user agreed to the current version of the usage record, which
// product health needs before it keeps a finished task.
bool hasUsageConsent(const UserDefaults& defaults);

} // namespace qm
