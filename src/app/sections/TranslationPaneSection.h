// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;
class SettingsPaneRegistry;

// Gives the settings' Translation section its pane over the window's
// translation job controller, which the window's environment must carry.
void registerTranslationPane(SettingsPaneRegistry& panes, MainWindowModel& window);

} // namespace qm
