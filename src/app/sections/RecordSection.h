// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class MainWindowModel;

// Gives the record section its pane (voice notes, meetings and app audio, the
// transcription progress line) over the window's capture controller and
// transcription service and the context's dictation role.
void registerRecordSection(MainWindowModel& window, const AppContext& context);

} // namespace qm
