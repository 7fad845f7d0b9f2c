// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/HistoryDetailEnvironment.h"

namespace qm {

class Clock;
class HistoryViewWindow;
class MenuBarNotifications;
class SemanticSearch;

// What the library view reads and calls: the detail's environment (the store,
// the editing flag, the user defaults and the detail's own services), the
// clock of the search delay, the search by meaning (none: word matching only)
// the main window, and the window's notifier, where "Add files" is asked for
// (required once asked). Every object outlives the view. Main thread only.
struct HistoryViewEnvironment {
    HistoryDetailEnvironment detail;
    Clock* clock = nullptr;
    SemanticSearch* search = nullptr;
    HistoryViewWindow* window = nullptr;
    MenuBarNotifications* navigation = nullptr;
};

} // namespace qm
