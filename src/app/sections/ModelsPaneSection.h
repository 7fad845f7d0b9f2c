// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class MainWindowModel;

// Shows the "Models & Quality" pane in the window's settings section, over
// the process's settings, setup controller and download centre. The pane's
// view model is made once and kept for the window's life, so its jobs outlive
// the view.
void registerModelsPaneSection(MainWindowModel& window, const AppContext& context);

} // namespace qm
