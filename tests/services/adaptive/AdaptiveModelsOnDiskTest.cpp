// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/AdaptiveModelsOnDisk.h"
#include "models/adaptive/LocalEngineVerification.h"
#include "services/adaptive/RequiredPackPaths.h"
#include "support/fakes/FakeAdaptiveSetupReadings.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

using ID = AdaptiveModelID;
using Readings = test::FakeAdaptiveSetupReadings;

// The name under which the readings list this Whisper pack and a selection asks for it. The file
// the pack needs on disk is named differently, `ggml-small-q5_1.bin`, as the last test shows.
const QString smallWhisper = u"openai_whisper-small_216MB"_qs;

// Pairs the model's spec with an admission for the same id whose other members are zero and empty.
// No planner takes part, so the offline cases depend on the model and the readings alone.
AdaptiveModelDecision decisionFor(ID id)
{
    return {AdaptiveModelSpec::spec(id), {id, 0, {}}};
}

struct OnDiskCase {
    const char* name;
    // Changes readings that start out fresh, so a row states just what differs from an empty
    // computer.
    std::function<void(Readings&)> describe;
    AdaptiveModelIDs installed;
};

// Each model is judged by the files of its own engine, and the local voice by
// the voice asked for ("F1").
TEST(AdaptiveModelsOnDisk, EachModelIsJudgedByItsOwnEnginesFiles)
{
    // The two voice rows belong together: the test asks for "F1", so a disk holding F1 yields
    // `supertonic3`, while one holding only M2 yields the empty set.
    const std::vector<OnDiskCase> cases{
        {"nothing on disk", [](Readings&) {}, {}},
        {"system recogniser", [](Readings& r) { r.systemSpeechInstalled = true; }, {ID::systemSpeech}},
        {"Whisper pack", [](Readings& r) { r.whisperModels = {smallWhisper}; }, {ID::whisperSmall216MB}},
        {"CTC model files", [](Readings& r) { r.gigaAMVerified = true; }, {ID::gigaAMV3}},
        {"the asked voice", [](Readings& r) { r.supertonicVoices = {u"F1"_qs}; }, {ID::supertonic3}},
        {"another voice only", [](Readings& r) { r.supertonicVoices = {u"M2"_qs}; }, {}},
        {"hub snapshot", [](Readings& r) { r.cachedLanguageModels = {u"gemma4-e4b-4bit"_qs}; }, {ID::gemma4E4B4Bit}},
        {"large studio pack", [](Readings& r) { r.qwenLargeVoicePack = true; }, {ID::qwen3TTS17B}},
        {"small studio pack", [](Readings& r) { r.qwenSmallVoicePack = true; }, {ID::qwen3TTS06B}},
    };
    for (const OnDiskCase& c : cases) {
        // Built anew for each row; shared readings would carry the files of earlier rows into
        // later ones.
        Readings readings;
        c.describe(readings);
        // The whole set is compared, so a model reported by mistake fails the row just as a
        // missing one does.
        EXPECT_EQ(verifiedInstalledModelIDs(u"F1"_qs, readings), c.installed) << c.name;
    }
}

struct OfflineCase {
    const char* name;
    ID model;
    std::function<void(Readings&)> describe;
    bool offline;
};

// The preflight decides by what runs the model: a studio voice by its pack,
// never by the local voice's files; the system recogniser downloads nothing.
TEST(AdaptiveModelsOnDisk, OfflineAvailabilityIsDecidedByRuntime)
{
    // Used by two rows with opposite answers: F1 on disk makes `supertonic3` available offline and
    // leaves `qwen3TTS17B` unavailable.
    const auto localVoice = [](Readings& r) { r.supertonicVoices = {u"F1"_qs}; };
    const auto studioPacks = [](Readings& r) { r.qwenLargeVoicePack = r.qwenSmallVoicePack = true; };
    // Available offline is not the same as installed. With empty readings the system recogniser
    // counts as available here, yet `verifiedInstalledModelIDs` reports nothing for the same empty
    // disk in the test above.
    const std::vector<OfflineCase> cases{
        {"studio voice, only local voice files", ID::qwen3TTS17B, localVoice, false},
        {"studio voice with its pack", ID::qwen3TTS17B, [](Readings& r) { r.qwenLargeVoicePack = true; }, true},
        {"small studio voice, large pack only", ID::qwen3TTS06B, [](Readings& r) { r.qwenLargeVoicePack = true; },
         false},
        {"local voice, studio packs only", ID::supertonic3, studioPacks, false},
        {"local voice with its files", ID::supertonic3, localVoice, true},
        {"system recogniser without its model", ID::systemSpeech, [](Readings&) {}, true},
        {"language model in no cache", ID::gemma4E2B4Bit, [](Readings&) {}, false},
        {"language model cached", ID::gemma4E2B4Bit,
         [](Readings& r) { r.cachedLanguageModels = {u"gemma4-e2b-4bit"_qs}; }, true},
        {"Whisper model installed", ID::whisperSmall216MB, [](Readings& r) { r.whisperModels = {smallWhisper}; },
         true},
    };
    for (const OfflineCase& c : cases) {
        Readings readings;
        c.describe(readings);
        EXPECT_EQ(isDecisionAvailableOffline(decisionFor(c.model), u"F1"_qs, readings), c.offline) << c.name;
    }
}

// Varies the speech and voice engines and keeps the rest fixed. The Whisper model and the M2 voice
// stay named even when another engine is selected, so a result without them shows that the engine
// choice decides, not the leftover setting.
AdaptiveCurrentEngineSelection selection(const QString& speech, const QString& voice)
{
    AdaptiveCurrentEngineSelection value;
    value.transcriptionEngineRaw = speech;
    value.whisperModelRaw = smallWhisper;
    // The built-in assistant stays selected in every call, which is why each whole result expected
    // below lists the cached `gemma4-e2b-4bit`.
    value.askEngineRaw = u"builtin"_qs;
    value.builtinLLMModelRaw = u"gemma4-e2b-4bit"_qs;
    value.ttsEngineRaw = voice;
    value.supertonicVoiceID = u"M2"_qs;
    return value;
}

// Everything is on disk; only the selected engines answer, and the speech
// server's engines are never verified from the files.
TEST(AdaptiveModelsOnDisk, VerifiesOnlyTheSelectedEnginesFromDisk)
{
    Readings readings;
    readings.systemSpeechInstalled = readings.gigaAMVerified = readings.nemotronFiles = true;
    readings.whisperModels = {smallWhisper};
    readings.supertonicVoices = {u"M2"_qs};
    readings.cachedLanguageModels = {u"gemma4-e2b-4bit"_qs};
    readings.qwenLargeVoicePack = readings.qwenSmallVoicePack = readings.qwenRuntimeVerified = true;

    // Expected values start from the defaults and set just what the selected engines may report.
    // Here the system voice is chosen, so M2 is left out although its files are in the readings.
    AdaptiveLocalEngineVerification whisper;
    whisper.cachedWhisperModels = {smallWhisper};
    whisper.cachedBuiltinLLMModels = {u"gemma4-e2b-4bit"_qs};
    EXPECT_EQ(verifyLocalEngines(selection(u"whisper"_qs, u"system"_qs), readings), whisper);

    // The selection still names the small Whisper model and the readings hold it, but with
    // `appleSpeech` chosen the expected Whisper list stays empty.
    AdaptiveLocalEngineVerification system;
    system.isAppleSpeechAvailable = true;
    system.cachedBuiltinLLMModels = {u"gemma4-e2b-4bit"_qs};
    system.verifiedSupertonicVoiceIDs = {u"M2"_qs};
    EXPECT_EQ(verifyLocalEngines(selection(u"appleSpeech"_qs, u"supertonic"_qs), readings), system);

    // Both studio packs and their runtime are marked present in the readings, and still the
    // language model is the one entry expected.
    AdaptiveLocalEngineVerification server;
    server.cachedBuiltinLLMModels = {u"gemma4-e2b-4bit"_qs};
    EXPECT_EQ(verifyLocalEngines(selection(u"qwen3asr"_qs, u"qwen3tts"_qs), readings), server);

    // These two look at a single flag each, not at the whole result as the comparisons above do.
    EXPECT_TRUE(verifyLocalEngines(selection(u"gigaamV3"_qs, u"system"_qs), readings).isGigaAMVerified);
    EXPECT_TRUE(verifyLocalEngines(selection(u"nemotron35"_qs, u"system"_qs), readings).isNemotronInstalled);
}

// The settings this computer's setup writes (the system recogniser, the
// system voice, no assistant) are ready exactly when the recogniser's model is.
TEST(AdaptiveModelsOnDisk, SystemEnginesAreReadyWithTheRecognisersModel)
{
    AdaptiveCurrentEngineSelection chosen = selection(u"appleSpeech"_qs, u"system"_qs);
    // `selection` names a built-in language model and the readings below have none cached; with
    // the assistant off, that model must not appear among the unavailable roles.
    chosen.assistantEnabled = false;
    Readings readings;
    EXPECT_EQ(AppSettings::adaptiveReadiness(chosen, verifyLocalEngines(chosen, readings)).unavailableRoles,
              AdaptiveModelRoles{AdaptiveModelRole::speechRecognition});
    // The verification is a value computed from the readings at the time of the call, so it has to
    // be made again after this change. Nothing else differs between the two checks.
    readings.systemSpeechInstalled = true;
    EXPECT_TRUE(AppSettings::adaptiveReadiness(chosen, verifyLocalEngines(chosen, readings)).unavailableRoles.empty());
}

TEST(AdaptiveModelsOnDisk, PacksAreMatchedByTheirRuntimesFiles)
{
    EXPECT_EQ(requiredPackPaths(AdaptiveModelSpec::spec(ID::whisperSmall216MB)),
              QSet<QString>{u"ggml-small-q5_1.bin"_qs});
    EXPECT_EQ(requiredPackPaths(AdaptiveModelSpec::spec(ID::whisperLargeV3Turbo632MB)),
              QSet<QString>{u"ggml-large-v3-turbo-q5_0.bin"_qs});
    // The CTC model needs two files, the network and its vocabulary. The parentheses around the
    // set keep the comma inside the braces from splitting the macro's arguments; the sets with one
    // element need none.
    EXPECT_EQ(requiredPackPaths(AdaptiveModelSpec::spec(ID::gigaAMV3)),
              (QSet<QString>{u"v3_e2e_ctc.int8.onnx"_qs, u"v3_e2e_ctc_vocab.txt"_qs}));
    EXPECT_EQ(requiredPackPaths(AdaptiveModelSpec::spec(ID::gemma4E4B4Bit)),
              QSet<QString>{u"google_gemma-3-4b-it-Q4_K_M.gguf"_qs});
    EXPECT_TRUE(requiredPackPaths(AdaptiveModelSpec::spec(ID::qwen3_8_27B4Bit)).isEmpty());
    // Both voice packs ask for the same relative name, so the name by itself does not tell which
    // of the two packs a folder holds.
    EXPECT_EQ(requiredPackPaths(AdaptiveModelSpec::spec(ID::supertonic3)), QSet<QString>{u"config.json"_qs});
    EXPECT_EQ(requiredPackPaths(AdaptiveModelSpec::spec(ID::qwen3TTS06B)), QSet<QString>{u"config.json"_qs});
}

} // namespace
} // namespace qm
