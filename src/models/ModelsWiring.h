// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/ModelsModule.h"

namespace qm {

struct AppContext;

// The model area's wiring: it fills no role yet and hands the areas above it
// the process's catalog, install flights and download centre.
ModelsModule wireModels(AppContext& context);

} // namespace qm
