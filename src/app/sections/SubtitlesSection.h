// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class MainWindowModel;

// Gives the subtitles section its pane: the picker of recordings with
// timecodes and the chosen recording's editor area.
void registerSubtitlesSection(MainWindowModel& window, const AppContext& context);

} // namespace qm
