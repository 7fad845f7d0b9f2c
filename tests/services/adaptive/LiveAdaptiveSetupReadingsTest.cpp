// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelTestSupport.h"
#include "models/RegionalModelCatalog.h"
#include "models/adaptive/MacHardwareScanError.h"
#include "services/adaptive/AdaptiveTestComputer.h"
#include "services/adaptive/LiveAdaptiveSetupReadings.h"
#include "support/WiringFault.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The system recogniser's English model comes with the system packages, and
// a folder without it is no recogniser.
TEST(LiveAdaptiveSetupReadings, ThisBuildRunsTheSystemRecogniserWhereItsModelIs)
{
    LiveAdaptiveSetupReadings readings({.catalog = &RegionalModelCatalog::shared()});
    const LinuxEngineAvailability::Facts facts = readings.engineFacts();
    // The build's own pins and manifest: the Russian CTC model, the Whisper
    // packs and the neural voice are pinned.
    EXPECT_TRUE(facts.gigaAMPinned);
    EXPECT_TRUE(facts.whisperPinned);
    EXPECT_TRUE(facts.supertonicPinned);
    EXPECT_TRUE(facts.languageModelPinned);
    EXPECT_TRUE(facts.systemSpeechModelPresent);
    EXPECT_TRUE(readings.isSystemSpeechInstalled());

    LiveAdaptiveSetupReadings elsewhere(
        {QDir::homePath(), test::freshFolder(u"no-model"_qs), &RegionalModelCatalog::shared()});
    EXPECT_FALSE(elsewhere.isSystemSpeechInstalled());
    EXPECT_FALSE(elsewhere.engineFacts().systemSpeechModelPresent);
}

// A built-in language model is on this computer when its released GGUF pack
// is installed and verified; another model's pack, or none, does not count.
TEST(LiveAdaptiveSetupReadings, ALanguageModelIsPresentWhenItsPackIsInstalled)
{
    test::Computer computer;
    LiveAdaptiveSetupReadings readings({.catalog = &computer.catalog});
    EXPECT_FALSE(readings.isBuiltinModelCached(u"gemma4-e2b-4bit"_qs));
    computer.install(computer.languageModel);
    EXPECT_TRUE(readings.isBuiltinModelCached(u"gemma4-e2b-4bit"_qs));
    EXPECT_FALSE(readings.isBuiltinModelCached(u"gemma4-e4b-4bit"_qs));
    EXPECT_FALSE(readings.isBuiltinModelCached(u"qwen3.8-27b-4bit"_qs));
    // A file changed after it was installed is caught before it counts.
    QFile file(QDir(computer.downloader->installDirectory(computer.languageModel.pack))
                   .filePath(u"Qwen3.5-2B-Q4_K_M.gguf"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write("x");
    file.close();
    EXPECT_FALSE(readings.isBuiltinModelCached(u"gemma4-e2b-4bit"_qs));
}

TEST(LiveAdaptiveSetupReadings, AHomeWhoseVolumeCannotBeReadFailsTheHardwareScan)
{
    const QString home = QDir::homePath() + u"/missing/home"_qs;
    LiveAdaptiveSetupReadings readings({home, {}, nullptr});
    try {
        readings.scanHardware();
        ADD_FAILURE() << "a snapshot without free space was made";
    } catch (const MacHardwareScanError& error) {
        EXPECT_EQ(error.message(), u"Could not determine free disk capacity for "_qs + home + u"."_qs);
    }
    EXPECT_GT(LiveAdaptiveSetupReadings({QDir::homePath(), {}, nullptr}).scanHardware().physicalMemoryBytes, 0u);
}

// Readings made without the catalog or the streaming engine name the missing
// one; an engine fact is never reported as absent in its place.
TEST(LiveAdaptiveSetupReadings, AReadingWhoseCollaboratorWasNotGivenNamesIt)
{
    LiveAdaptiveSetupReadings readings({QDir::homePath(), {}, nullptr, nullptr});
    EXPECT_EQ(test::wiringFaultOf([&] { readings.engineFacts(); }),
              "LiveAdaptiveSetupReadings was made without its catalog");
    EXPECT_EQ(test::wiringFaultOf([&] { readings.hasNemotronFiles(); }),
              "LiveAdaptiveSetupReadings was made without its streaming engine");
}

} // namespace
} // namespace qm
