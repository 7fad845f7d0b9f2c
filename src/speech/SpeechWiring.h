// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// The speech engines' wiring: the fast speech engine serves start-up's prewarm.
void wireSpeech(AppContext& context);

} // namespace qm
