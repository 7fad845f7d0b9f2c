// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;
class SettingsPaneRegistry;

// Gives the settings' "Listen & Ask" section its pane, over the settings, the
// tracked sources, the wake-word listener, read-aloud, the built-in language
// model, the assistant's action log and the local speech server of the
// window's environment.
void registerListenPane(SettingsPaneRegistry& panes, MainWindowModel& window);

} // namespace qm
