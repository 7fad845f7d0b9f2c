// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/SetupError.h"
#include "services/adaptive/AdaptiveTestComputer.h"
#include "services/adaptive/LiveAdaptiveSetupDependencies.h"
#include "support/WiringFault.h"
#include "support/fakes/FakeLanguageModelControl.h"
#include "base/CancellationError.h"

#include <stdexcept>

#include <functional>

#include <gtest/gtest.h>

namespace qm {
namespace {

using ID = AdaptiveModelID;
using test::Computer;

// There are two separate sets of readings: `dependencies` uses the shared one here, while
// `computer.inventory()` uses `computer.readings`, so setting one leaves the other as it was.
// `computer` is declared first because `dependencies` points at its catalog and must be destroyed
// before it.
struct LiveSetup {
    Computer computer;
    std::shared_ptr<test::FakeAdaptiveSetupReadings> readings = std::make_shared<test::FakeAdaptiveSetupReadings>();
    LiveAdaptiveSetupDependencies dependencies{{readings, &computer.catalog, nullptr, nullptr}};
};

// A hub copy of a released pack is taken over and verified; a model without
// a released pack cannot be adopted.
TEST(LiveAdaptiveSetupDependencies, AdoptionTakesOverAVerifiedHubCopy)
{
    LiveSetup setup;
    setup.computer.cacheInHub(setup.computer.languageModel);
    EXPECT_TRUE(setup.dependencies.adoptPinnedLocalModel(AdaptiveModelSpec::spec(ID::gemma4E2B4Bit), {}));
    // The model now stands in the first set, the installed ones. With the hub copy alone it would
    // be in the second, the adoptable ones, so this tells a real takeover from a mere find. The
    // inventory sees it because both sides share one catalog.
    EXPECT_EQ(setup.computer.inventory(), (VerifiedModelInventory{{ID::gemma4E2B4Bit}, {}}));

    try {
        // The computer's manifest releases three packs and none is for this model, so the lookup
        // fails with its own error kind instead of returning false.
        setup.dependencies.adoptPinnedLocalModel(AdaptiveModelSpec::spec(ID::qwen3_8_27B4Bit), {});
        ADD_FAILURE() << "a model without a released pack was adopted";
    } catch (const RegionalModelCatalog::CatalogError& error) {
        EXPECT_EQ(error.kind(), RegionalModelCatalog::CatalogError::Kind::snapshotNotReleased);
    }
}

// Without an engine the language-model step fails as unsupported; with one
// it prepares the planned model there, and the engine's refusal reaches the
// run unchanged.
TEST(LiveAdaptiveSetupDependencies, TheLanguageModelIsPreparedByTheEngineBehindItsRole)
{
    LiveSetup setup;
    // This engine name passes although no transcription service was given; `large-v3` on the same
    // kind of setup fails for want of one, as the last test shows.
    EXPECT_NO_THROW(setup.dependencies.preloadSpeech(u"appleSpeech"_qs, {}, {}));
    try {
        setup.dependencies.preloadLanguageModel(u"gemma4-e2b-4bit"_qs, {}, {});
        ADD_FAILURE() << "a language model was prepared without an engine";
    } catch (const SetupError& error) {
        EXPECT_EQ(error.telemetryCode(), u"model.unsupported"_qs);
        EXPECT_EQ(error.message(), u"The recommended language model is not supported by this build."_qs);
    }

    auto engine = std::make_shared<test::FakeLanguageModelControl>();
    LiveAdaptiveSetupDependencies::Parts parts{setup.readings, &setup.computer.catalog};
    // The engine is handed over as a function that returns it. The test keeps the same shared
    // pointer, so it can read the calls and swap `prepare` after `withEngine` has been built.
    parts.languageModel = [engine] { return engine; };
    LiveAdaptiveSetupDependencies withEngine(parts);
    withEngine.preloadLanguageModel(u"gemma4-e4b-4bit"_qs, {}, {});
    EXPECT_EQ(engine->calls(), QStringList{u"languageModel.prepareModel gemma4-e4b-4bit"_qs});

    const char* refusal = "Qwen3.5 2B \u00b7 1.28 GB 4-bit needs at least 6 GB of memory; this computer has 4 GB.";
    // A plain `runtime_error` with an exact text: wrapping it, translating it or adding a prefix
    // on the way out would break the comparison below.
    engine->prepare = [refusal](const QString&) { throw std::runtime_error(refusal); };
    try {
        withEngine.preloadLanguageModel(u"gemma4-e2b-4bit"_qs, {}, {});
        ADD_FAILURE() << "the engine's refusal was lost";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), refusal);
    }

    std::stop_source stop;
    stop.request_stop();
    // The refusing function is taken away first, so the stop request is the one thing left that
    // can end this call with an exception.
    engine->prepare = {};
    EXPECT_THROW(withEngine.preloadLanguageModel(u"gemma4-e2b-4bit"_qs, {}, stop.get_token()), CancellationError);
}

// The setup is made with only the catalog and the readings: each call that
// needs another collaborator names the missing one instead of reaching for a
// process-wide instance.
TEST(LiveAdaptiveSetupDependencies, ACallWhoseCollaboratorWasNotGivenNamesIt)
{
    LiveSetup setup;
    LiveAdaptiveSetupDependencies& dependencies = setup.dependencies;
    // Every case is a call that gets as far as the collaborator it lacks; the catalog and readings
    // are present, so neither is what is named. The text is a fixed opening plus `missing`, for
    // instance "LiveAdaptiveSetupDependencies was made without its settings".
    const struct {
        const char* missing;
        std::function<void()> call;
    } cases[] = {
        {"transcription service", [&] { dependencies.preloadSpeech(u"large-v3"_qs, {}, {}); }},
        {"settings", [&] { dependencies.scanAndPlan(); }},
        {"streaming engine", [&] { dependencies.markNemotronVerified(u"/nowhere"_qs); }},
        {"speech packs", [&] { dependencies.preloadQwenVoice(false, {}, {}); }},
        {"local voice", [&] { dependencies.preloadVoice(u"F1"_qs, {}); }},
        {"speech server", [&] { dependencies.startQwenSpeechSidecar(); }},
        {"speech runtime installer", [&] { dependencies.verifyQwenVoiceRuntime(); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::wiringFaultOf(c.call),
                  std::string("LiveAdaptiveSetupDependencies was made without its ") + c.missing);
}

} // namespace
} // namespace qm
