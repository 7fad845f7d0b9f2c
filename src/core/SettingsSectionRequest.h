// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Asks the main window to show its settings section at the section whose raw
// value is `section` ("models", "hotkeys", ...), through the
// "ostrelSettingsSection" notification the window observes. Main thread.
void requestSettingsSection(const QString& section);
// The same, with the pane scrolled to `place` (a part it names, such as the
// assistant switch of "models": "assistant") and the keyboard focus on it.
void requestSettingsSection(const QString& section, const QString& place);

// Whether the settings section has a pane for `section`. A view offers a link
// to a pane only once it exists: a request for any other lands on whatever the
// section shows, which would take the user somewhere the link did not say.
// The application marks each pane it registers. Main thread.
bool isSettingsSectionAvailable(const QString& section);
void setSettingsSectionAvailable(const QString& section);

} // namespace qm
