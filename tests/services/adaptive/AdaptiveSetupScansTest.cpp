// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "services/adaptive/AdaptiveSetupScans.h"
#include "services/adaptive/AdaptiveTestComputer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

using ID = AdaptiveModelID;
using test::Computer;
using test::linuxPc;

// This computer with the system recogniser's model installed.
struct LiveSetup {
    Computer computer;
    // An alias into `computer`: a change made through either name is seen by the scans and by the
    // test alike.
    test::FakeAdaptiveSetupReadings& readings = computer.readings;

    LiveSetup()
    {
        readings.hardware = linuxPc();
        // Two separate readings are set together: one says the model is installed, the other is
        // the engine fact the planner is given.
        readings.systemSpeechInstalled = readings.facts.systemSpeechModelPresent = true;
    }
    // Scans again on each call, so a test can change one fact and compare the new plan with the
    // earlier one.
    HardwareAndPlan scanAndPlan() { return scanAndPlanFromDisk(u"F1"_qs, readings); }
    VerifiedScanResult verifiedScan(std::stop_token token = {})
    {
        return runVerifiedScan(u"F1"_qs, computer.catalog, readings, token);
    }
};

// Empty when the plan has no voice, which lets a test compare with `std::nullopt` without first
// checking the optional.
std::optional<ID> voiceOf(const AdaptiveSetupPlan& plan)
{
    return plan.textToSpeechModel ? std::optional(plan.textToSpeechModel->model.id) : std::nullopt;
}

// The engines' facts reach the plan: the system recogniser speaks, the
// language model comes in once the manifest releases its pack and fits this
// computer's memory, and the local voice comes in
// only when this build can fetch and verify it.
TEST(AdaptiveSetupScans, TheBlockingScanPlansWithThisBuildsEngines)
{
    LiveSetup setup;
    const HardwareAndPlan scanned = setup.scanAndPlan();
    EXPECT_EQ(scanned.hardware, linuxPc());
    EXPECT_EQ(scanned.plan.whisperModel.model.id, ID::systemSpeech);
    EXPECT_TRUE(scanned.plan.whisperModel.isAdmitted());
    // Must stop the test if the model is admitted: the next line takes `front()` of the failures,
    // which is undefined on an empty list.
    ASSERT_FALSE(scanned.plan.languageModel.isAdmitted());
    EXPECT_EQ(AdaptiveAdmissionFailure::message(scanned.plan.languageModel.admission.failures.front()),
              u"This build has no pinned files for this model."_qs);
    setup.readings.facts.languageModelPinned = true;
    const AdaptiveSetupPlan released = setup.scanAndPlan().plan;
    EXPECT_TRUE(released.languageModel.isAdmitted());
    EXPECT_EQ(released.languageModel.model.id, ID::gemma4E4B4Bit);
    // Looks at the first scan's plan, made before any fact was changed, to set the starting point
    // for the voice step below.
    EXPECT_EQ(voiceOf(scanned.plan), std::nullopt);

    setup.readings.facts.supertonicPinned = true;
    EXPECT_EQ(voiceOf(setup.scanAndPlan().plan), ID::supertonic3);
}

// The small studio voice is installed through its speech server pack, which
// also counts among the verified repositories.
TEST(AdaptiveSetupScans, TheVerifiedScanKeepsItsFindingsApartAndPlansWithThem)
{
    LiveSetup setup;
    setup.readings.facts.supertonicPinned = true;
    setup.readings.supertonicVoices = {u"F1"_qs};
    setup.readings.nemotronDirectory = u"/models/nemotron"_qs;
    setup.readings.qwenRuntimeVerified = true;
    // Cached in the hub but not installed, so this model is expected among the adoptable ids and
    // not among the installed ones.
    setup.computer.cacheInHub(setup.computer.languageModel);
    setup.computer.install(setup.computer.qwenVoice);

    const VerifiedScanResult result = setup.verifiedScan();
    EXPECT_EQ(result.hardware, linuxPc());
    // Each id has its own source: the installed speech server pack, the F1 voice and the system
    // recogniser's flag.
    EXPECT_EQ(result.installedModelIDs, (AdaptiveModelIDs{ID::qwen3TTS06B, ID::supertonic3, ID::systemSpeech}));
    EXPECT_EQ(result.adoptableModelIDs, AdaptiveModelIDs{ID::gemma4E2B4Bit});
    EXPECT_TRUE(result.isNemotronVerified);
    EXPECT_EQ(result.nemotronVerifiedDirectory, u"/models/nemotron"_qs);
    EXPECT_EQ(result.verifiedQwenRepositories,
              QSet<QString>{SpeechModelPackManifest::qwen3TTS06BCustomVoice().repository});
    EXPECT_TRUE(result.isQwenRuntimeVerified);
    // The studio voice is installed too, yet the plan still picks the local voice.
    EXPECT_EQ(voiceOf(result.plan), ID::supertonic3);
    EXPECT_TRUE(result.plan.modelsAlreadyOnDisk().contains(ID::supertonic3));
}

TEST(AdaptiveSetupScans, AVerifiedScanEndsWithTheFirstFailure)
{
    LiveSetup stopped;
    // The stop is requested before the scan begins, so the count of zero shows that the token is
    // looked at before the hardware is read.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(stopped.verifiedScan(stop.get_token()), CancellationError);
    EXPECT_EQ(stopped.readings.hardwareScans, 0);

    LiveSetup unreadable;
    // A manifest that cannot be parsed ends the scan before the hardware is read. The check
    // accepts any exception type.
    test::writeFile(unreadable.computer.folder + u"/manifest.json"_qs, "{ not a manifest");
    EXPECT_ANY_THROW(unreadable.verifiedScan());
    EXPECT_EQ(unreadable.readings.hardwareScans, 0);

    LiveSetup noHardware;
    // With a failure text set, reading the hardware fails, and both the verified and the blocking
    // scan must pass that on as an exception, not return a plan.
    noHardware.readings.hardwareFailure = u"Could not determine free disk capacity for /home."_qs;
    EXPECT_THROW(noHardware.verifiedScan(), std::runtime_error);
    EXPECT_THROW(noHardware.scanAndPlan(), std::runtime_error);
}

} // namespace
} // namespace qm
