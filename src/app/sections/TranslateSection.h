// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// Shows the translation workspace in the window's translate section, over
// the translation job controller, the read-aloud, product health, the
// language-model engine and the download centre of the window's environment.
// Without the job controller the section keeps its placeholder.
void registerTranslateSection(MainWindowModel& window);

} // namespace qm
