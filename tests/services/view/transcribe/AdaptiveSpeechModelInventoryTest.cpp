// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/AdaptiveSpeechModelInventory.h"

#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "models/adaptive/AdaptiveSetupPlan.h"
#include "models/adaptive/LinuxEngineAvailability.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAdaptiveSetupDependencies.h"
#include "support/fakes/FakeAdaptiveSetupReporting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A computer with memory and cores enough for every Linux engine.
MacHardwareSnapshot computer()
{
    // Fields not set here keep their defaults. The amounts are decimal: 24'000'000'000 bytes are
    // about 22.4 GiB.
    MacHardwareSnapshot snapshot;
    snapshot.architecture = MacHardwareSnapshot::Architecture::x86_64;
    snapshot.physicalMemoryBytes = 24'000'000'000ULL;
    snapshot.freeDiskBytes = 70'000'000'000LL;
    return snapshot;
}

// The sheet names the Whisper model that is set from the catalog the setup
// plans with, and reads GigaAM's installation from the setup's verified scan.
TEST(AdaptiveSpeechModelInventoryTest, NamesCatalogEntriesAndReadsTheVerifiedScan)
{
    // The subtitle below is compared with its English text, so the interface language is fixed
    // first. It is written to the standard defaults, not to the in-memory ones given to the
    // settings.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    auto dependencies = std::make_shared<test::FakeAdaptiveSetupDependencies>();
    // Stands in for the scan of the real computer and reports GigaAM as the only installed model.
    // The result is the same on every machine, and no model has to be present.
    dependencies->verifiedScan = [](std::stop_token) {
        VerifiedScanResult result;
        result.hardware = computer();
        result.plan = planForHardware(result.hardware, {}, false, false, LinuxEngineAvailability({}));
        result.installedModelIDs = {AdaptiveModelID::gigaAMV3};
        return result;
    };
    AdaptiveSetupController controller{settings, dependencies, std::make_shared<test::FakeAdaptiveSetupReporting>()};
    // Built over the controller and declared after it, so it is destroyed first.
    AdaptiveSpeechModelInventory inventory(controller);

    const AdaptiveModelSpec& small = AdaptiveModelSpec::spec(AdaptiveModelID::whisperSmall216MB);
    // Entries are looked up by the value stored in the preferences, not by the model's ID.
    const auto entry = inventory.speechEntry(small.preferenceValue);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->displayName, small.displayName);
    EXPECT_EQ(entry->subtitle, u"Fast speech recognition"_qs);
    // A value the catalog does not know gives no entry, and not one with a made-up name.
    EXPECT_FALSE(inventory.speechEntry(u"custom-model"_qs));
    // A language model's value is no speech entry.
    EXPECT_FALSE(inventory.speechEntry(AdaptiveModelSpec::spec(AdaptiveModelID::gemma4E2B4Bit).preferenceValue));

    // Before the first scan nothing is verified, so even the model the fake will report counts as
    // not installed.
    EXPECT_FALSE(inventory.hasVerifiedInventory());
    EXPECT_FALSE(inventory.isInstalledAtLastScan(u"gigaAMV3"_qs));
    // Connected before the scan starts, as a spy misses signals sent before it exists.
    QSignalSpy changed(&inventory, &SpeechModelInventory::changed);
    bool scanned = false;
    controller.scanInstalledComponents([&scanned] { scanned = true; });
    // The scan reports back through the event loop, so the test pumps it until the callback has
    // run. The checks below would mean nothing without a finished scan, hence the ASSERT.
    ASSERT_TRUE(QM_PUMP_UNTIL(scanned));
    // At least one signal is required; the exact number is left open.
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(inventory.hasVerifiedInventory());
    EXPECT_TRUE(inventory.isInstalledAtLastScan(u"gigaAMV3"_qs));
    // Text that names no model gives false even with a verified scan at hand.
    EXPECT_FALSE(inventory.isInstalledAtLastScan(u"not a model id"_qs));
}

} // namespace
} // namespace qm
