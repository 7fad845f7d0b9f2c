// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// Gives each section of the main window its own view in place of the
// placeholder it starts with: one register function per section, each in a
// file of its own beside this one, builds the section's view model over what
// the window's environment carries. Main thread.
void registerSections(MainWindowModel& window);

} // namespace qm
