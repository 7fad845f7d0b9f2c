// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// Shows the "Models & Quality" pane in the window's settings section, over
// the settings, setup controller, download centre and engines of the window's
// environment. The pane's
// view model is made once and kept for the window's life, so its jobs outlive
// the view.
void registerModelsPaneSection(MainWindowModel& window);

} // namespace qm
