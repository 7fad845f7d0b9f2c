// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// Shows the settings (their sidebar of sections and the selected pane) in the
// window's settings section. The selected section is the window's
// `settingsInitialSection`, kept in step both ways, so it follows the
// settings notifications and survives leaving the section.
void registerSettingsSection(MainWindowModel& window);

} // namespace qm
