// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/ResourcesModule.h"

namespace qm {

struct AppContext;

// The resource coordination's wiring: the shared pressure monitor serves the
// pressure-monitoring role, and the areas above receive the process's compute
// permit, memory coordinator and engine registry.
ResourcesModule wireResources(AppContext& context);

} // namespace qm
