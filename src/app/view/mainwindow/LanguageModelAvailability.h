// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

struct MainWindowEnvironment;

// Why the local language model cannot run on this computer, as the adaptive
// setup's plan says: the key of an interface string (look it up to show it),
// empty when it can run or before the first plan. The window's texts that
// would offer the assistant say this instead. Main thread.
QString languageModelUnavailableKey(const MainWindowEnvironment& env);

} // namespace qm
