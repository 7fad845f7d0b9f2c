// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// Gives the transcribe section its pane and the window its job setup sheet,
// both over the window's controllers and staged job.
void registerTranscribeSection(MainWindowModel& window);

} // namespace qm
