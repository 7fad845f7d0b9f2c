// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// The window's beta notice: product health's sheet in the registry's slot;
// "Got it" lowers the flag that shows it.
void registerHealthSheets(MainWindowModel& window);

} // namespace qm
