// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/BackgroundPermit.h"

#include "base/CancellationError.h"

#include <thread>

namespace qm {

// Brackets one step with the acquire and the awaited release of the compute permit, on success and
// on exception alike.
void runWithBackgroundPermit(LocalComputeCoordinator& coordinator, std::stop_token token,
                             const std::function<void()>& step)
{
    throwIfCancelled(token);
    const auto permit = coordinator.acquire(LocalComputeCoordinator::Workload::backgroundIndex, token);
    try {
        // Checked inside the try, so a stop that arrives with the grant still releases the permit.
        throwIfCancelled(token);
        step();
    } catch (...) {
        permit->release().wait();
        throw;
    }
    permit->release().wait();
    std::this_thread::yield();
}

} // namespace qm
