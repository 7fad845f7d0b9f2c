// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class AdaptiveEngineAvailability;
class AdaptiveSetupController;
class AppSettings;
class ModelDownloadCenter;
class ModelsPaneJobs;
class RolePreparation;

// What every part of the models pane works on: the shared objects it observes
// and the pane's job slots, plus the services each section calls (small
// interfaces of this folder, so tests hand in fakes). None is owned here.
struct ModelsPaneContext {
    AppSettings* settings = nullptr;
    AdaptiveSetupController* adaptive = nullptr;
    ModelDownloadCenter* downloads = nullptr;
    // Set by the pane's view model, which owns the slots.
    ModelsPaneJobs* jobs = nullptr;
    // Which engines run on this computer (the catalogue's availability);
    // none: every engine does.
    const AdaptiveEngineAvailability* engineAvailability = nullptr;
    // The engines behind the role cards; none: nothing to prepare or read.
    RolePreparation* rolePreparation = nullptr;
};

} // namespace qm
