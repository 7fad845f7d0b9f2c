// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;
class SettingsPaneRegistry;

// Gives the settings' "Models & Quality" section its pane, over the settings,
// setup controller, download centre and engines of the window's environment.
// The pane's view model is made once and kept with the settings, so its jobs
// outlive the view.
void registerModelsPane(SettingsPaneRegistry& panes, MainWindowModel& window);

} // namespace qm
