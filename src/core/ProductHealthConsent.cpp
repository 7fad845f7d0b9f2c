// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProductHealthConsent.h"

#include "core/settings/SettingsKeys.h"

namespace qm {

namespace {

const TextSetting& settingOf(ProductHealthConsent::Channel channel)
{
    return channel == ProductHealthConsent::Channel::diagnostics ? SettingsKeys::productHealthDiagnosticsConsent
                                                                 : SettingsKeys::productHealthUsageConsent;
}

} // namespace

QString ProductHealthConsent::revision()
{
    return QStringLiteral("2026-09-28-v1");
}

QString ProductHealthConsent::key(Channel channel)
{
    return settingOf(channel).name();
}

bool ProductHealthConsent::isGranted(Channel channel, const UserDefaults& defaults)
{
    return settingOf(channel).read(defaults) == revision();
}

void ProductHealthConsent::set(Channel channel, bool granted, UserDefaults& defaults)
{
    if (granted)
        settingOf(channel).write(defaults, revision());
    else
        settingOf(channel).remove(defaults);
}

} // namespace qm
