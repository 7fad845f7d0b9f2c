// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The panes of the settings section, in order; the raw values are the case names.
enum class SettingsSection { general, models, hotkeys, dictation, transcription, translation, listen, automation,
                             support, about };

QString settingsSectionRawValue(SettingsSection section);
// Exact, case-sensitive match; any other text names no pane.
std::optional<SettingsSection> settingsSectionFromRawValue(const QString& raw);

} // namespace qm
