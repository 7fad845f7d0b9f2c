// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/mainwindow/UsageConsent.h"

#include "core/settings/SettingsKeys.h"

namespace qm {

namespace {

// The consent text the user agreed to; an answer to an older text no longer counts.
const auto currentConsentVersion = u"2026-09-28-v1";

} // namespace

bool hasUsageConsent(const UserDefaults& defaults)
{
    return SettingsKeys::productHealthUsageConsent.read(defaults) == QString::fromUtf16(currentConsentVersion);
}

} // namespace qm
