// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveSetupRescan.h"

#include "models/adaptive/AdaptiveSetupController.h"

#include <QObject>

#include <memory>

namespace qm {

namespace {

using Phase = AdaptiveSetupController::Phase;

// Calls `done` when the running scan leaves the scanning phase: applied when
// it ended ready or installed (a cancelled scan goes back to the phase from
// before it, a failed one to failed).
void joinRunningScan(AdaptiveSetupController& controller, std::function<void(bool applied)> done)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&controller, &AdaptiveSetupController::phaseChanged, &controller,
                                   [&controller, connection, done = std::move(done)] {
                                       const Phase phase = controller.phase();
                                       if (phase == Phase::scanning)
                                           return;
                                       QObject::disconnect(*connection);
                                       if (done)
                                           done(phase == Phase::ready || phase == Phase::installed);
                                   });
}

} // namespace

void rescanOrJoin(AdaptiveSetupController* controller, std::function<void(bool applied)> done)
{
    if (controller && controller->rescan(done))
        return;
    if (controller && controller->phase() == Phase::scanning && !controller->isInstallRunning()) {
        joinRunningScan(*controller, std::move(done));
        return;
    }
    if (done)
        done(false);
}

void rescanThen(AdaptiveSetupController* controller, std::function<void()> done)
{
    rescanOrJoin(controller, [done = std::move(done)](bool) {
        if (done)
            done();
    });
}

} // namespace qm
