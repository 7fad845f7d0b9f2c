// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class MainWindowModel;

// Gives the window's detail column the home section's status strip and the
// read-aloud bar, over the window's controllers and the context's roles.
void registerDetailColumnParts(MainWindowModel& window, const AppContext& context);

} // namespace qm
