// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// The services' wiring: the real ways of link downloads, the readable
// transcript mirror for the shared library store, the temporary-file sweep of
// the start-up steps, system-audio capture and, in a graphical application,
// pasting into the application in front. Main thread.
void wireServices(AppContext& context);

} // namespace qm
