// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;
class SettingsPaneRegistry;

// Gives the settings' "Hotkeys" section its pane, over the settings store and
// the three chord owners: Listen mode, the Ask bar and live captions.
void registerHotkeysPane(SettingsPaneRegistry& panes, MainWindowModel& window);

} // namespace qm
