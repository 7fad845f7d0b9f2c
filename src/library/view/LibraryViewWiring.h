// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once


namespace qm {

class LibraryEditingState;
struct AppContext;

// The library views' wiring: the process-wide editing flag becomes the
// context's library-editing role, so the main window sees an open edit, and is
// handed to the main window for the transcript detail. Main thread.
LibraryEditingState& wireLibraryView(AppContext& context);

} // namespace qm
