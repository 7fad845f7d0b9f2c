// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "core/settings/AppSettings.h"
#include "models/ModelDownloadCenter.h"
#include "models/adaptive/AdaptiveEngineAvailability.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "models/adaptive/VerifiedScanResult.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/Gate.h"
#include "support/fakes/FakeAdaptiveSetupDependencies.h"
#include "support/fakes/FakeAdaptiveSetupReporting.h"
#include "support/fakes/FakeAskBarControl.h"

#include <functional>
#include <memory>
#include <optional>

namespace qm::test {

constexpr qint64 gib = qint64(1) << 30;

// A computer that admits every catalog model.
MacHardwareSnapshot largeComputer();

// Refuses the engines of one runtime with a reason, as a platform without them does.
class RefusingAvailability final : public AdaptiveEngineAvailability {
public:
    RefusingAvailability(AdaptiveModelRuntime runtime, QString reason) : m_runtime(runtime), m_reason(std::move(reason))
    {
    }
    std::optional<QString> unavailableReason(const AdaptiveModelSpec& model) const override
    {
        return model.runtime == m_runtime ? std::optional(m_reason) : std::nullopt;
    }

private:
    AdaptiveModelRuntime m_runtime;
    QString m_reason;
};

// A plan built by hand: speech, language model and an optional voice, each
// admitted against `hardware` and `availability`.
AdaptiveSetupPlan handPlan(const MacHardwareSnapshot& hardware, AdaptiveModelID speech, AdaptiveModelID languageModel,
                           std::optional<AdaptiveModelID> voice, const AdaptiveEngineAvailability& availability,
                           const AdaptiveModelIDs& installed = {});
AdaptiveSetupPlan handPlan(const MacHardwareSnapshot& hardware, AdaptiveModelID speech, AdaptiveModelID languageModel,
                           std::optional<AdaptiveModelID> voice);

VerifiedScanResult scanResult(const AdaptiveSetupPlan& plan, const MacHardwareSnapshot& hardware,
                              AdaptiveModelIDs installed = {}, AdaptiveModelIDs adoptable = {});

// A controller over in-memory settings, fake dependencies and reporting, and
// its own download centre.
struct SetupHarness {
    explicit SetupHarness(AdaptiveSetupController::Options options = {});
    ~SetupHarness();

    // A completed verified scan with this result.
    void scan(const VerifiedScanResult& result);
    // Consent and install; waits until the run has ended.
    void install(bool consent = true);
    // Every progress note shown from now on, in order.
    std::shared_ptr<QStringList> recordNotes();

    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    std::shared_ptr<FakeAskBarControl> askBar = std::make_shared<FakeAskBarControl>();
    std::unique_ptr<AppSettings> settings;
    std::shared_ptr<FakeAdaptiveSetupDependencies> dependencies = std::make_shared<FakeAdaptiveSetupDependencies>();
    std::shared_ptr<FakeAdaptiveSetupReporting> reporting = std::make_shared<FakeAdaptiveSetupReporting>();
    ModelDownloadCenter downloads;
    std::unique_ptr<AdaptiveSetupController> controller;
    // The controller's workers, as the application's wiring gives them: a
    // pool that outlives the controller. Last: it waits for any worker still
    // running before the rest goes.
    WorkPool workers{4};
};

} // namespace qm::test
