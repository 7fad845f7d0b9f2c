// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// Gives the subtitles section its pane: the picker of recordings with
// timecodes and the chosen recording's editor area.
void registerSubtitlesSection(MainWindowModel& window);

} // namespace qm
