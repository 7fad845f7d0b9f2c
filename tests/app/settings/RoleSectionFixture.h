// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeRolePreparation.h"
#include "ModelsPaneContext.h"
#include "ModelsPaneJobs.h"
#include "SetupHarness.h"
#include "base/WorkPool.h"

#include <map>

namespace qm::test {

// Engines a test refuses by runtime, each with its reason.
class TestEngines final : public AdaptiveEngineAvailability {
public:
    std::map<AdaptiveModelRuntime, QString> refused;

    std::optional<QString> unavailableReason(const AdaptiveModelSpec& model) const override
    {
        const auto found = refused.find(model.runtime);
        return found == refused.end() ? std::nullopt : std::optional(found->second);
    }
};

// A role section's world: a setup controller over fake dependencies (its
// settings in memory), its download centre, the pane's job slots, fake role
// preparation, and this computer's engines as the test sets them.
struct RoleSectionFixture {
    RoleSectionFixture()
    {
        context.settings = setup.settings.get();
        context.adaptive = setup.controller.get();
        context.downloads = &setup.downloads;
        context.jobs = &jobs;
        context.engineAvailability = &engines;
        context.rolePreparation = &preparation;
        context.work = &work;
    }

    // A verified scan of a large computer with the given plan and installed models.
    void scan(AdaptiveModelID speech, AdaptiveModelID languageModel, std::optional<AdaptiveModelID> voice,
              AdaptiveModelIDs installed = {})
    {
        setup.scan(scanResult(handPlan(largeComputer(), speech, languageModel, voice), largeComputer(),
                              std::move(installed)));
    }

    // The stored profile matches the scanned computer, so setup is no longer pending.
    void completeProfile()
    {
        setup.settings->setAdaptiveSetupSchemaVersion(AdaptiveSetupPlan::currentSchemaVersion);
        setup.settings->setAdaptiveSetupHardwareFingerprint(largeComputer().fingerprint());
        setup.settings->setAdaptiveSetupInstallCompleted(true);
    }

    SetupHarness setup;
    ModelsPaneJobs jobs;
    TestEngines engines; // every engine runs until a test refuses one
    FakeRolePreparation preparation;
    ModelsPaneContext context;
    // Declared last: drains, ending the preparations still held, before the fakes go.
    WorkPool work{4};
};

} // namespace qm::test
