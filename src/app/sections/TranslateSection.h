// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MainWindowModel;

// Shows the translation workspace in the window's translate section, over
// the translation job controller, the read-aloud, product health, the system
// translator, the language-model engine and the download centre of the
// window's environment. An environment without the job controller is a wiring
// fault: registering throws std::logic_error naming it.
void registerTranslateSection(MainWindowModel& window);

} // namespace qm
