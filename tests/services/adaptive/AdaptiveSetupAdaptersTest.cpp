// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "models/adaptive/LinuxEngineAvailability.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "models/adaptive/AdaptiveSetupInventoryAdapter.h"
#include "services/adaptive/AdaptiveSetupReadAloudHooks.h"
#include "services/adaptive/AdaptiveTestComputer.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAdaptiveSetupDependencies.h"
#include "support/fakes/FakeAdaptiveSetupReporting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

namespace qm {
namespace {

using test::linuxPc;

// A controller whose verified scan finds this computer with the local voice
// and the streaming model installed; `door` holds the scan until opened.
struct Adapted {
    // The order of the members matters: the settings are built over the two stores and the
    // controller over the settings, and destruction runs the other way round.
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    // Kept here as well as in the controller, so a test can read the recorded calls after the
    // scan.
    std::shared_ptr<test::FakeAdaptiveSetupDependencies> dependencies =
        std::make_shared<test::FakeAdaptiveSetupDependencies>();
    AdaptiveSetupController controller{settings, dependencies, std::make_shared<test::FakeAdaptiveSetupReporting>()};
    // Can be opened once; a second `set_value` throws. Being declared after the controller, it is
    // destroyed first, and a promise destroyed unfulfilled also ends the wait of a scan still
    // held.
    std::promise<void> door;
    std::shared_future<void> opened = door.get_future().share();

    Adapted()
    {
        // The scan owns a copy of the shared future and ignores its stop token, so a stop request
        // does not release it.
        dependencies->verifiedScan = [opened = opened](std::stop_token) {
            opened.wait();
            VerifiedScanResult result;
            result.hardware = linuxPc();
            result.plan = planForHardware(result.hardware, {}, false, false, LinuxEngineAvailability({}));
            result.installedModelIDs = {AdaptiveModelID::supertonic3};
            result.isNemotronVerified = true;
            result.nemotronVerifiedDirectory = u"/models/nemotron"_qs;
            return result;
        };
    }
};

TEST(AdaptiveSetupAdapters, TheTranscriptionServiceWaitsOnItsWorkerForTheScan)
{
    Adapted adapted;
    AdaptiveSetupInventoryAdapter inventory(adapted.controller);
    EXPECT_EQ(inventory.hardware(), nullptr);
    EXPECT_FALSE(inventory.isNemotronVerifiedAtLastScan());

    // Atomic because the worker writes it while the main thread polls it, and declared before the
    // worker so that it outlives the thread, which joins on destruction.
    std::atomic_bool returned{false};
    std::jthread worker([&] {
        inventory.rescan({});
        returned = true;
    });
    // Seeing the scan under way first gives the next check its meaning: before that, `returned`
    // could be false merely because the worker had not started.
    ASSERT_TRUE(QM_PUMP_UNTIL(adapted.controller.phase() == AdaptiveSetupController::Phase::scanning));
    EXPECT_FALSE(returned) << "the rescan returned before the scan ended";
    adapted.door.set_value();
    ASSERT_TRUE(QM_PUMP_UNTIL(returned.load()));
    // Stops the test here on null, since the next line dereferences the pointer.
    ASSERT_NE(inventory.hardware(), nullptr);
    EXPECT_EQ(*inventory.hardware(), linuxPc());
    EXPECT_TRUE(inventory.isNemotronVerifiedAtLastScan());
}

TEST(AdaptiveSetupAdapters, TheLaunchScanAndTheReadAloudHooksFollowTheController)
{
    Adapted adapted;
    AdaptiveSetupControl& control = adapted.controller;
    AdaptiveSetupReadAloudHooks hooks(adapted.controller);
    EXPECT_TRUE(control.isPartOfBuild());
    EXPECT_FALSE(hooks.hasHardwareSnapshot());

    int launchScans = 0;
    int hookScans = 0;
    // The first call starts the scan, and the second arrives while the door is still closed.
    // Neither callback may have run by the checks below.
    control.scanInstalledComponents([&] { ++launchScans; });
    hooks.scanHardware([&] { ++hookScans; });
    EXPECT_EQ(hookScans, 0) << "the second caller went on before the scan it waits for landed";
    EXPECT_EQ(launchScans, 0);

    adapted.door.set_value();
    // Both counters are awaited, as each caller must get its own callback from the one scan.
    ASSERT_TRUE(QM_PUMP_UNTIL(launchScans == 1 && hookScans == 1));
    // Held in a local so that `begin()` and `end()` come from the same list.
    const QStringList calls = adapted.dependencies->calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const QString& call) { return call.contains(u"scanAndPlanInBackground"_qs); }),
              1)
        << "the second caller joins the running scan";
    EXPECT_TRUE(adapted.controller.hasVerifiedInventory());
    EXPECT_TRUE(hooks.hasHardwareSnapshot());
    EXPECT_TRUE(hooks.localVoiceInstalledAtLastScan());
}

} // namespace
} // namespace qm
