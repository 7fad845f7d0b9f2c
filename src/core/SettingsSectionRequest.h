// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Asks the main window to show its settings section at the section whose raw
// value is `section` ("models", "hotkeys", ...), through the
// "ostrelSettingsSection" notification the window observes. Main thread.
void requestSettingsSection(const QString& section);

} // namespace qm
