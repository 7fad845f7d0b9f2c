// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryModule.h"

namespace qm {

struct AppContext;

// The library's wiring: creates the shared library store, which starts its
// first load (and then the retention pruning), and serves the store's items
// to the tray through the transcript-history role; hands the areas above the
// store and the search by meaning. Main thread.
LibraryModule wireLibrary(AppContext& context);

} // namespace qm
