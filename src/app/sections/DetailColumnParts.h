// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// Gives the window's detail column the home section's status strip and the
// read-aloud bar, over the window's controllers and roles.
void registerDetailColumnParts(MainWindowModel& window);

} // namespace qm
