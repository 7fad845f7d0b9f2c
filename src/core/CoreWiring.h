// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// The settings store's wiring: hands the shared store its roles from `context`,
// before anything first uses the store.
void wireCore(AppContext& context);

} // namespace qm
