// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// The speech area's roles: the fast speech engine serves start-up's prewarm,
// the local speech server's manager is stopped with the application, and the
// read-aloud router (made here, on the main thread) reads texts for the views.
void wireSpeech(AppContext& context);

} // namespace qm
