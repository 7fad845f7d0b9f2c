// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/AdaptiveSetupRescan.h"

#include "models/adaptive/AdaptiveSetupController.h"

namespace qm {

// Wraps `done` so that a completed scan, a refused one and a null controller all reach it,
// whatever the outcome flag says.
void rescanThen(AdaptiveSetupController* controller, std::function<void()> done)
{
    const auto finished = [done = std::move(done)](bool) {
        if (done)
            done();
    };
    if (!controller || !controller->rescan(finished))
        finished(false);
}

} // namespace qm
