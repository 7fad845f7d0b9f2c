// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// Gives the window's library section its view (the list and the transcript
// detail) and the window's undo toast its content. Main thread.
void registerLibrarySection(MainWindowModel& window);

} // namespace qm
