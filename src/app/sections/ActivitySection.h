// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// Shows the activity center in the window's activity section, over the
// controllers and roles of the window's environment.
void registerActivitySection(MainWindowModel& window);

} // namespace qm
