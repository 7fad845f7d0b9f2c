// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class MainWindowModel;

// Gives each section of the main window its own view in place of the
// placeholder it starts with: one register function per section, each in a
// file of its own beside this one, builds the section's view model over the
// process-wide controllers and the roles in `context`. Main thread.
void registerSections(MainWindowModel& window, const AppContext& context);

} // namespace qm
