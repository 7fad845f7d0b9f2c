// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// Puts the speech area's role implementations into the context.
void wireSpeech(AppContext& context);

} // namespace qm
