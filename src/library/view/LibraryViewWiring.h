// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// The library views' wiring: the process-wide editing flag becomes the
// context's library-editing role, so the main window sees an open edit.
// Main thread.
void wireLibraryView(AppContext& context);

} // namespace qm
