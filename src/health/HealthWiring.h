// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// Product health's wiring: puts the crash reporter and product health into
// the context in place of their stand-ins, and sends the usage events of the
// media downloads to the local technical record. Main thread.
void wireHealth(AppContext& context);

} // namespace qm
