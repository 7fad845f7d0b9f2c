// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// Shows the assistant's chat screen in the window's home section over the
// process-wide chat store, listen mode and read-aloud, and the "Assistant is
// off" notice in its place while the assistant is switched off. Without the
// chat store home keeps its placeholder.
void registerHomeSection(MainWindowModel& window);

} // namespace qm
