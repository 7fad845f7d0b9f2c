// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// The resource coordination's wiring: the shared pressure monitor serves the
// pressure-monitoring role.
void wireResources(AppContext& context);

} // namespace qm
