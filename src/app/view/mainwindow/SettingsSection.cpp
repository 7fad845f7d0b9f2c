// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsSection.h"

#include <array>

namespace qm {

namespace {

// Indexed by the enum's value, so the order must match SettingsSection case for case: dictation is
// 3 and finds u"dictation". A new pane needs its name at the same position and a larger array
// size.
constexpr std::array<const char16_t*, 10> rawValues{u"general",     u"models", u"hotkeys",    u"dictation",
                                                    u"transcription", u"translation", u"listen", u"automation",
                                                    u"support",     u"about"};

} // namespace

QString settingsSectionRawValue(SettingsSection section)
{
    return QString::fromUtf16(rawValues[static_cast<std::size_t>(section)]);
}

std::optional<SettingsSection> settingsSectionFromRawValue(const QString& raw)
{
    // The index found is the enum value: "hotkeys" matches at 2, while "Hotkeys" matches nothing.
    for (std::size_t i = 0; i < rawValues.size(); ++i) {
        if (raw == QString::fromUtf16(rawValues[i]))
            return static_cast<SettingsSection>(i);
    }
    return std::nullopt;
}

} // namespace qm
