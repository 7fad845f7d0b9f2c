// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "services/adaptive/AdaptiveTestComputer.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using ID = AdaptiveModelID;
using test::Computer;
using test::writeFile;

TEST(VerifiedModelInventory, NothingOnDiskButTheSystemRecogniser)
{
    Computer computer;
    // A default inventory has both sets empty. In the literals of these tests the first braces
    // hold the installed models and the second the adoptable ones.
    EXPECT_EQ(computer.inventory(), VerifiedModelInventory{});
    computer.readings.systemSpeechInstalled = true;
    EXPECT_EQ(computer.inventory(), (VerifiedModelInventory{{ID::systemSpeech}, {}}));
}

TEST(VerifiedModelInventory, AManifestWithoutPacksReleasesNothingAndFailsNothing)
{
    Computer computer;
    computer.writeManifest({});
    // This model is vouched for by the readings, not by a released pack, so it counts even though
    // the manifest is empty.
    computer.readings.gigaAMVerified = true;
    EXPECT_EQ(computer.inventory(), (VerifiedModelInventory{{ID::gigaAMV3}, {}}));
    EXPECT_TRUE(verifiedQwenPackRepositories(computer.catalog, {}).isEmpty());
}

// A tree without a receipt that verifies in full is installed; a model found
// only in a model-hub cache is adoptable when its pack may come from upstream
// (the language model), and neither for the local voice.
TEST(VerifiedModelInventory, InstalledTreesAndHubCopiesByRuntime)
{
    Computer computer;
    computer.cacheInHub(computer.languageModel);
    computer.cacheInHub(computer.voice);
    EXPECT_EQ(computer.inventory(), (VerifiedModelInventory{{}, {ID::gemma4E2B4Bit}}));

    // The hub copies stay where they are. The language model still moves from the second set to
    // the first, so an installed model is not listed as adoptable as well.
    computer.install(computer.languageModel);
    computer.install(computer.voice);
    EXPECT_EQ(computer.inventory(), (VerifiedModelInventory{{ID::gemma4E2B4Bit, ID::supertonic3}, {}}));
}

TEST(VerifiedModelInventory, ADamagedTreeFallsBackToTheHubCopy)
{
    Computer computer;
    computer.install(computer.languageModel);
    computer.cacheInHub(computer.languageModel);
    // Only the installed tree is spoilt, after both copies were written. The model must drop from
    // installed to adoptable, not vanish.
    writeFile(computer.downloader->installDirectory(computer.languageModel.pack) + u"/config.json"_qs, "damaged");
    EXPECT_EQ(computer.inventory(), (VerifiedModelInventory{{}, {ID::gemma4E2B4Bit}}));
}

TEST(VerifiedModelInventory, TheLocalVoicesOwnFilesNeedNoPack)
{
    Computer computer;
    computer.writeManifest({});
    // `F1` is the voice that `Computer::inventory` asks for, so the voice counts as installed
    // without a pack.
    computer.readings.supertonicVoices = {u"F1"_qs};
    EXPECT_EQ(computer.inventory(), (VerifiedModelInventory{{ID::supertonic3}, {}}));
}

TEST(VerifiedModelInventory, OnlyInstalledSpeechServerPacksCount)
{
    Computer computer;
    computer.cacheInHub(computer.qwenVoice);
    EXPECT_TRUE(verifiedQwenPackRepositories(computer.catalog, {}).isEmpty());
    computer.install(computer.qwenVoice);
    // The result holds repository names rather than model ids, and the hub copy alone added
    // nothing to it.
    EXPECT_EQ(verifiedQwenPackRepositories(computer.catalog, {}),
              QSet<QString>{SpeechModelPackManifest::qwen3TTS06BCustomVoice().repository});
}

TEST(VerifiedModelInventory, AStoppedScanEndsCancelled)
{
    Computer computer;
    std::stop_source stop;
    stop.request_stop();
    // The stop is requested before the scan starts and nothing is on disk, so the scan must notice
    // it even with nothing to verify. An empty result would read as "nothing installed".
    EXPECT_THROW(computer.inventory(stop.get_token()), CancellationError);
    EXPECT_THROW(verifiedQwenPackRepositories(computer.catalog, stop.get_token()), CancellationError);
}

} // namespace
} // namespace qm
