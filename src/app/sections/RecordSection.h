// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// Gives the record section its pane (voice notes, meetings and app audio, the
// transcription progress line) over the window's capture controller and
// transcription service and its dictation role.
void registerRecordSection(MainWindowModel& window);

} // namespace qm
