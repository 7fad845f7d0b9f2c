// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleSectionFixture.h"
#include "RoleStatusRules.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

using ID = AdaptiveModelID;
using Role = AdaptiveModelRole;

// Gathers the fixture's current state into the inputs and derives the status in one call. Call it
// after the fixture is arranged: a later change to `f` needs a new call to show up in a status.
RoleStatus statusOf(test::RoleSectionFixture& f, Role role)
{
    RoleStatusInputs inputs;
    // The controller and the availability are passed as plain pointers into the fixture, which
    // keeps ownership, so `f` has to stay alive while the status is derived.
    inputs.adaptive = f.setup.controller.get();
    inputs.engines = f.preparation.engineReadings;
    inputs.availability = &f.engines;
    // The reason for missing live speech travels separately from the engine refusals, so a case
    // can block streaming without refusing any runtime.
    inputs.liveSpeechUnavailable = f.preparation.liveSpeechReason;
    return roleStatus(role, *f.setup.settings, inputs);
}

// One situation of the settings, the scan and the engines, and what a role's
// status must then say.
struct StatusCase {
    // Appears in the trace of each failure, which is how a failing row is told from its neighbours
    // in the same TEST.
    const char* name;
    Role role;
    // Changes a new fixture in place, and may be empty when the defaults are the situation under
    // test. The generic `auto&` lambdas below take their parameter type from this signature.
    std::function<void(test::RoleSectionFixture&)> arrange;
    // Sees the finished status only, not the fixture, so conditions on the fixture itself are
    // asserted inside `arrange`.
    std::function<void(const RoleStatus&)> check;
};

// Each case's role, in a fresh fixture arranged as the case says, has the status it checks.
void expectStatuses(std::initializer_list<StatusCase> cases)
{
    // A new fixture per row keeps settings, scans and engine readings from leaking into the next
    // one. A failed ASSERT in a row's lambda leaves that lambda only: the row's `check` and the
    // remaining rows still run.
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::RoleSectionFixture f;
        c.arrange(f);
        c.check(statusOf(f, c.role));
    }
}

TEST(RoleStatus, DerivesTheLanguageModelFromSettingsScanAndEngines)
{
    expectStatuses({
        {"setup not pending: no recommendation, whatever the plan holds", Role::languageModel,
         [](auto& f) {
             // A finished profile, the assistant switched off and an installed recogniser together
             // mean that setup is not required, which the ASSERT confirms. The plan still names
             // the 12B model, so the row shows that a plan alone recommends nothing.
             f.completeProfile();
             f.setup.settings->setAssistantEnabled(false);
             f.setup.settings->setWhisperModelRaw(u"openai_whisper-small_216MB"_qs);
             // The arguments are the planned speech model, language model and optional voice, then
             // the models found installed. Leaving out the last one, as many rows do, means a plan
             // with nothing reported as installed.
             f.scan(ID::whisperSmall216MB, ID::gemma4_12B4Bit, std::nullopt, {ID::whisperSmall216MB});
             ASSERT_FALSE(f.setup.controller->isSetupRequired());
         },
         [](const RoleStatus& s) {
             EXPECT_FALSE(s.name.contains(u"recommended"_qs));
             EXPECT_FALSE(s.partOfPackage);
             EXPECT_EQ(s.name, u"Efficient local AI"_qs); // llm.builtinModel's default, not the plan's
         }},
        {"setup pending: the plan's model is recommended as part of the package", Role::languageModel,
         [](auto& f) { f.scan(ID::whisperSmall216MB, ID::gemma4_12B4Bit, std::nullopt); },
         [](const RoleStatus& s) {
             // No manual override is set, so while setup is pending the plan's 12B model takes the
             // place of the built-in setting, and name, size and package flag all follow it.
             EXPECT_EQ(s.name, u"Powerful local AI · recommended"_qs);
             EXPECT_TRUE(s.partOfPackage);
             EXPECT_TRUE(s.canDownload);
             EXPECT_EQ(s.sizeBytes, AdaptiveModelSpec::spec(ID::gemma4_12B4Bit).downloadBytes);
         }},
        {"setup pending but chosen by hand: follows llm.builtinModel", Role::languageModel,
         [](auto& f) {
             // The scan plans the 12B model and the setting names e4b; with the override on, the
             // setting wins. The name then carries no "recommended" and the model is not part of
             // the package.
             f.setup.settings->setAdaptiveLLMManualOverride(true);
             f.setup.settings->setBuiltinLLMModelRaw(u"gemma4-e4b-4bit"_qs);
             f.scan(ID::whisperSmall216MB, ID::gemma4_12B4Bit, std::nullopt);
         },
         [](const RoleStatus& s) {
             EXPECT_EQ(s.name, u"Balanced local AI"_qs);
             EXPECT_FALSE(s.partOfPackage);
         }},
        {"an empty or unknown built-in model is the resolver's model", Role::languageModel,
         [](auto& f) { f.setup.settings->setBuiltinLLMModelRaw(u"no-such-model"_qs); },
         [](const RoleStatus& s) {
             // An id that matches nothing still yields a full status, with a name and a size,
             // instead of an empty one.
             EXPECT_EQ(s.name, u"Efficient local AI"_qs);
             EXPECT_EQ(s.sizeBytes, 1'280'835'840);
         }},
        {"a retired id loaded counts as its successor", Role::languageModel,
         [](auto& f) {
             // The setting says 4bit and the engine reports 8bit, yet the model counts as loaded.
             // Comparing the raw strings would fail here: ids have to be resolved to their current
             // model first.
             f.setup.settings->setBuiltinLLMModelRaw(u"qwen3.8-27b-4bit"_qs);
             f.preparation.engineReadings.loadedLanguageModel = u"qwen3.8-27b-8bit"_qs;
         },
         [](const RoleStatus& s) { EXPECT_TRUE(s.loaded); }},
        {"another model loaded is not this one", Role::languageModel,
         [](auto& f) {
             // The counterpart of the row above: resolving ids must not go so far that any loaded
             // model counts as the chosen one.
             f.setup.settings->setBuiltinLLMModelRaw(u"qwen3.8-27b-4bit"_qs);
             f.preparation.engineReadings.loadedLanguageModel = u"gemma4-e2b-4bit"_qs;
         },
         [](const RoleStatus& s) { EXPECT_FALSE(s.loaded); }},
        {"the language model's engine cannot run here", Role::languageModel,
         [](auto& f) { f.engines.refused[AdaptiveModelRuntime::mlx] = u"No language model here."_qs; },
         [](const RoleStatus& s) { EXPECT_EQ(s.unavailableReason, u"No language model here."_qs); }},
    });
}

TEST(RoleStatus, DerivesAWhisperOrCatalogueRecogniserFromSettingsScanAndEngines)
{
    expectStatuses({
        {"an unknown speech engine is the Whisper family", Role::speechRecognition,
         [](auto& f) {
             // The engine name "something" matches nothing, so the Whisper setting decides the
             // model. It counts as loaded here with the engine ready and its reported model equal
             // to the one in the settings.
             f.setup.settings->setTranscriptionEngineRaw(u"something"_qs);
             f.setup.settings->setWhisperModelRaw(u"openai_whisper-small_216MB"_qs);
             f.preparation.engineReadings.whisperReady = true;
             f.preparation.engineReadings.whisperModel = u"openai_whisper-small_216MB"_qs;
         },
         [](const RoleStatus& s) {
             EXPECT_EQ(s.name, u"Fast speech recognition"_qs);
             EXPECT_TRUE(s.loaded);
             EXPECT_EQ(s.sizeBytes, AdaptiveModelSpec::spec(ID::whisperSmall216MB).downloadBytes);
         }},
        {"a Whisper model the catalogue does not know", Role::speechRecognition,
         [](auto& f) { f.setup.settings->setWhisperModelRaw(u"openai_whisper-tiny"_qs); },
         [](const RoleStatus& s) {
             // Without a catalogue entry there is only a general name. The size is absent, not
             // zero, so code that shows it must handle an empty optional.
             EXPECT_EQ(s.name, u"Speech recognition"_qs);
             EXPECT_FALSE(s.installed);
             EXPECT_FALSE(s.sizeBytes.has_value());
         }},
        {"the same with model names shown", Role::speechRecognition,
         [](auto& f) {
             // With model names shown, the raw id from the settings stands in for the title that
             // the catalogue lacks.
             f.setup.settings->setShowModelNames(true);
             f.setup.settings->setWhisperModelRaw(u"openai_whisper-tiny"_qs);
         },
         [](const RoleStatus& s) { EXPECT_EQ(s.name, u"Whisper · openai_whisper-tiny"_qs); }},
        {"no verified inventory: nothing from the catalogue is installed", Role::speechRecognition,
         [](auto& f) { f.setup.settings->setTranscriptionEngineRaw(u"gigaamV3"_qs); },
         [](const RoleStatus& s) {
             // No scan has run in this row. The model is then treated as not installed and stays
             // downloadable, so a missing inventory does not block the user.
             EXPECT_FALSE(s.installed);
             EXPECT_TRUE(s.canDownload);
         }},
        {"the scan found the model", Role::speechRecognition,
         [](auto& f) {
             // Same settings as a finished setup, but the recogniser in use is now listed among
             // the installed models. That listing makes `installed` true, and with setup no longer
             // required the name has no "recommended" ending.
             f.completeProfile();
             f.setup.settings->setAssistantEnabled(false);
             f.setup.settings->setTranscriptionEngineRaw(u"gigaamV3"_qs);
             f.scan(ID::gigaAMV3, ID::gemma4E2B4Bit, std::nullopt, {ID::gigaAMV3});
             ASSERT_FALSE(f.setup.controller->isSetupRequired());
         },
         [](const RoleStatus& s) {
             EXPECT_TRUE(s.installed);
             EXPECT_EQ(s.name, u"Maximum Russian accuracy"_qs);
         }},
    });
}

TEST(RoleStatus, DerivesTheSystemStreamingAndServerRecognisersFromSettingsAndEngines)
{
    expectStatuses({
        {"the system recogniser is there when it runs", Role::speechRecognition,
         [](auto& f) { f.setup.settings->setTranscriptionEngineRaw(u"appleSpeech"_qs); },
         [](const RoleStatus& s) {
             // The system recogniser has nothing to fetch, so it is installed and loaded at once,
             // with no size and no download to offer.
             EXPECT_EQ(s.name, u"Instant · system"_qs);
             EXPECT_TRUE(s.installed && s.loaded);
             EXPECT_FALSE(s.canDownload);
             EXPECT_FALSE(s.sizeBytes.has_value());
             EXPECT_FALSE(s.unavailableReason.has_value());
         }},
        {"the system recogniser without its English model", Role::speechRecognition,
         [](auto& f) {
             f.setup.settings->setTranscriptionEngineRaw(u"appleSpeech"_qs);
             // The refusal is stored per runtime, not per model. For the system recogniser it
             // takes away both `installed` and `loaded`, and its text becomes the reason shown.
             f.engines.refused[AdaptiveModelRuntime::system] = u"No English model."_qs;
         },
         [](const RoleStatus& s) {
             EXPECT_FALSE(s.installed || s.loaded);
             EXPECT_EQ(s.unavailableReason, u"No English model."_qs);
         }},
        {"the streaming recogniser cannot run here", Role::speechRecognition,
         [](auto& f) {
             // Streaming is blocked through `liveSpeechReason`; `engines.refused` is left alone,
             // so the reason can only have come from that separate input.
             f.setup.settings->setTranscriptionEngineRaw(u"nemotron35"_qs);
             f.preparation.liveSpeechReason = u"No streaming here."_qs;
         },
         [](const RoleStatus& s) {
             // The download size is still reported for a recogniser that cannot run, so an
             // unavailable reason does not blank the rest of the status.
             EXPECT_EQ(s.sizeBytes, 663'806'949);
             EXPECT_EQ(s.unavailableReason, u"No streaming here."_qs);
         }},
        {"a speech-server model needs its pack until downloaded and ready", Role::speechRecognition,
         [](auto& f) {
             // The model is downloaded but nothing says that its server is ready. The two facts
             // are kept apart: the model counts as installed with no download left, while the
             // speech pack is still needed.
             f.setup.settings->setTranscriptionEngineRaw(u"qwen3asr"_qs);
             f.preparation.engineReadings.qwenASRDownloaded = true;
         },
         [](const RoleStatus& s) {
             EXPECT_TRUE(s.needsSpeechPack);
             EXPECT_TRUE(s.installed);
             EXPECT_FALSE(s.canDownload);
         }},
    });
}

TEST(RoleStatus, DerivesTheVoiceFromSettingsScanAndEngines)
{
    expectStatuses({
        {"the neural voice with default settings", Role::textToSpeech,
         [](auto& f) { f.setup.settings->setTtsEngineRaw(u"supertonic"_qs); },
         [](const RoleStatus& s) {
             // The name joins the model's title and the chosen voice. With gender and index left
             // alone that voice is "Female 1", and with no accepted version set the terms are
             // still due.
             EXPECT_EQ(s.name, u"Instant neural voice · Female 1"_qs);
             EXPECT_TRUE(s.needsVoiceTerms);
         }},
        {"terms of an older version are not accepted", Role::textToSpeech,
         [](auto& f) {
             // This version is one day short of the accepted one, `openrail-m-2022-08-18`. Having
             // accepted some earlier terms is not enough.
             f.setup.settings->setTtsEngineRaw(u"supertonic"_qs);
             f.setup.settings->setSupertonicTermsAcceptedVersion(u"openrail-m-2022-08-17"_qs);
         },
         [](const RoleStatus& s) { EXPECT_TRUE(s.needsVoiceTerms); }},
        {"terms with a trailing space are not accepted", Role::textToSpeech,
         [](auto& f) {
             // The version is compared exactly, without trimming: one extra space at the end makes
             // it a different version, and the terms are asked for again.
             f.setup.settings->setTtsEngineRaw(u"supertonic"_qs);
             f.setup.settings->setSupertonicTermsAcceptedVersion(u"openrail-m-2022-08-18 "_qs);
         },
         [](const RoleStatus& s) { EXPECT_TRUE(s.needsVoiceTerms); }},
        {"the current terms are accepted; voice 9 shows 5, with its id", Role::textToSpeech,
         [](auto& f) {
             f.setup.settings->setTtsEngineRaw(u"supertonic"_qs);
             f.setup.settings->setSupertonicTermsAcceptedVersion(u"openrail-m-2022-08-18"_qs);
             f.setup.settings->setSupertonicGender(u"M"_qs);
             // Voice numbers are held to the range 1 to 5 when shown, so 9 becomes 5. The id in
             // brackets uses the limited number too, giving M5 and not M9.
             f.setup.settings->setSupertonicVoiceIndex(9);
             f.setup.settings->setShowModelNames(true);
         },
         [](const RoleStatus& s) {
             EXPECT_FALSE(s.needsVoiceTerms);
             EXPECT_EQ(s.name, u"Supertonic 3 · Male 5 (M5)"_qs);
         }},
        {"voice 0 shows 1", Role::textToSpeech,
         [](auto& f) {
             // The lower end of the same range: 0 is raised to 1, and the gender, left at its
             // default, gives "Female 1".
             f.setup.settings->setTtsEngineRaw(u"supertonic"_qs);
             f.setup.settings->setSupertonicVoiceIndex(0);
         },
         [](const RoleStatus& s) { EXPECT_EQ(s.name, u"Instant neural voice · Female 1"_qs); }},
        {"the system voice speaks until the plan's neural voice is ready", Role::textToSpeech,
         [](auto& f) {
             f.completeProfile();
             f.setup.settings->setAssistantEnabled(false);
             f.setup.settings->setWhisperModelRaw(u"openai_whisper-small_216MB"_qs);
             f.scan(ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3, {ID::whisperSmall216MB, ID::supertonic3});
             ASSERT_FALSE(f.setup.controller->isSetupRequired());
         },
         [](const RoleStatus& s) {
             EXPECT_EQ(s.name, u"Instant neural voice · Female 1 · system voice until ready"_qs);
             // `installed` and `canDownload` are both true here, so neither may be worked out by
             // negating the other.
             EXPECT_TRUE(s.installed);
             EXPECT_TRUE(s.canDownload);
             EXPECT_FALSE(s.partOfPackage);
         }},
        {"the system voice without a neural plan", Role::textToSpeech, [](auto&) {},
         [](const RoleStatus& s) {
             // The empty `arrange` leaves the fixture's defaults with no scan, so there is no plan
             // to name a neural voice. Like the system recogniser, this voice is ready with
             // nothing to download.
             EXPECT_EQ(s.name, u"System voice"_qs);
             EXPECT_TRUE(s.installed && s.loaded);
             EXPECT_FALSE(s.canDownload);
         }},
        {"the pending neural voice asks for its terms", Role::textToSpeech,
         [](auto& f) { f.scan(ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3); },
         [](const RoleStatus& s) {
             // With setup still pending the same planned voice does belong to the package, and
             // being recommended does not waive its terms.
             EXPECT_TRUE(s.partOfPackage);
             EXPECT_TRUE(s.needsVoiceTerms);
         }},
    });
}

} // namespace
} // namespace qm
