// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalComputeCoordinator.h"

#include <functional>
#include <stop_token>

namespace qm {

// Runs one step of background search work under the compute permit, taken with
// the lowest workload. The permit is released, and the release waited for,
// before anything leaves: the step's result or its exception (a cancellation
// included). Afterwards the thread yields so higher-priority work can take the
// permit before the next step. Throws CancellationError when `token` stops
// before, during the wait for, or right after the grant.
void runWithBackgroundPermit(LocalComputeCoordinator& coordinator, std::stop_token token,
                             const std::function<void()>& step);

} // namespace qm
