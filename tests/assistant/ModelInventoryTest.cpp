// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/inventory/LiveModelInventory.h"
#include "models/adaptive/AdaptiveHardwareTier.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Inventory = LiveModelInventory;
using Role = AdaptiveModelRole;

// Feeds hand-made readings to the model inventory and checks the snapshot it returns: a hardware
// summary and one line per role with the active model, its state and, where there is one, a better
// choice. The same lines are then turned into the two prompt blocks, one that names models and one
// that hides them. unverified() and verified() supply the starting readings; a test changes single
// fields and takes a new snapshot, because a snapshot describes the readings it was given.
const AdaptiveModelSpec& spec(AdaptiveModelID id)
{
    return AdaptiveModelSpec::spec(id);
}

// A computer whose adaptive setup has not verified anything yet.
ModelInventoryReadings unverified()
{
    // Hardware, plan and the list of installed models keep their defaults here; verified() builds
    // on this function and fills them in.
    ModelInventoryReadings readings;
    readings.transcriptionEngineRaw = "whisper";
    readings.whisperModelRaw = spec(AdaptiveModelID::whisperSmall216MB).preferenceValue;
    readings.assistantEnabled = true;
    readings.builtinModelRaw = "gemma4-e2b-4bit";
    readings.autonomyRaw = "ask";
    readings.ttsEngineRaw = "system";
    readings.supertonicVoiceID = "F1";
    return readings;
}

// A verified 16 GB computer whose plan wants the large Whisper model and the
// 12B language model; only the small Whisper model is installed.
ModelInventoryReadings verified()
{
    ModelInventoryReadings readings = unverified();
    readings.hasVerifiedInventory = true;
    MacHardwareSnapshot hardware;
    hardware.chipName = "AMD Ryzen 7 5800X 8-Core Processor";
    // Slightly more than 16 × 2^30 bytes, so the summary has to bring an uneven figure down to "16
    // GB".
    hardware.physicalMemoryBytes = (16ull << 30) + 12345;
    readings.hardware = hardware;
    AdaptiveSetupPlan plan;
    plan.tier = AdaptiveHardwareTier::balanced16;
    // Both planned models differ from the ones selected in unverified(). That difference is what
    // gives the speech and language lines a better choice to name.
    plan.whisperModel.model = spec(AdaptiveModelID::whisperLargeV3Turbo632MB);
    plan.languageModel.model = spec(AdaptiveModelID::gemma4_12B4Bit);
    readings.plan = plan;
    // These two are the models selected in the settings, so the selected ones count as installed
    // and both planned ones as missing.
    readings.installedModelIDsAtLastScan = {AdaptiveModelID::whisperSmall216MB, AdaptiveModelID::gemma4E2B4Bit};
    return readings;
}

// Returns a copy, so the result stays usable when the snapshot passed in is a temporary, as in
// many calls below.
Inventory::RoleLine lineOf(const Inventory::Snapshot& snapshot, Role role)
{
    for (const auto& line : snapshot.roleLines) {
        if (line.role == role)
            return line;
    }
    // A missing role ends the test with an exception instead of handing back an unrelated line.
    throw std::runtime_error("no such line");
}

// Until the scan has been verified, a model that was not found must not be reported as missing,
// and no better model may be suggested.
TEST(ModelInventory, BeforeVerificationNothingIsClaimed)
{
    const Inventory::Snapshot snapshot = Inventory::snapshot(unverified());
    EXPECT_EQ(snapshot.hardwareSummary, "unknown (hardware scan unavailable)");
    for (const auto& line : snapshot.roleLines)
        EXPECT_FALSE(line.best.has_value()) << line.active.toStdString();
    EXPECT_EQ(lineOf(snapshot, Role::languageModel).state, "installation check in progress");
    EXPECT_EQ(Inventory::installVerdict(unverified(), spec(AdaptiveModelID::gigaAMV3)),
              Inventory::InstallVerdict::undetermined);

    ModelInventoryReadings withService = unverified();
    // The first value is the model of the transcription service, the second whether it is loaded.
    // With a service present but idle the state depends on the unfinished scan; without one, as in
    // the snapshot above, the line only says that nothing is loaded yet.
    withService.transcription = ModelInventoryReadings::Transcription{withService.whisperModelRaw, false};
    EXPECT_EQ(lineOf(Inventory::snapshot(withService), Role::speechRecognition).state,
              "installation check in progress");
    EXPECT_EQ(lineOf(snapshot, Role::speechRecognition).state, "not loaded yet (loads on first use)");
}

TEST(ModelInventory, AVerifiedSetupNamesTheHardwareAndTheStrongerPlannedModels)
{
    ModelInventoryReadings readings = verified();
    // Without this reading the state would be "not loaded yet (loads on first use)" even though
    // the model is installed, as the prompt block test shows.
    readings.transcription = ModelInventoryReadings::Transcription{readings.whisperModelRaw, false};
    const Inventory::Snapshot snapshot = Inventory::snapshot(readings);
    // The profile at the end is the tier of the plan.
    EXPECT_EQ(snapshot.hardwareSummary, "AMD Ryzen 7 5800X 8-Core Processor, 16 GB RAM, profile balanced16");
    const auto& speech = lineOf(snapshot, Role::speechRecognition);
    EXPECT_EQ(speech.active, "Whisper " + readings.whisperModelRaw);
    EXPECT_EQ(speech.state, "installed, loads on first use");
    EXPECT_EQ(speech.best, spec(AdaptiveModelID::whisperLargeV3Turbo632MB).displayName + " (not installed)");
    const auto& language = lineOf(snapshot, Role::languageModel);
    EXPECT_EQ(language.state, "installed, loads on first Ask");
    EXPECT_EQ(language.best, spec(AdaptiveModelID::gemma4_12B4Bit).displayName + " (not installed)");

    // The planned model in use has no better option.
    readings.whisperModelRaw = spec(AdaptiveModelID::whisperLargeV3Turbo632MB).preferenceValue;
    // The large model is not in the last scan, yet a service that has it loaded makes the line
    // "loaded, ready": the live reading wins over the scan.
    readings.transcription = ModelInventoryReadings::Transcription{readings.whisperModelRaw, true};
    readings.builtinModelRaw = "gemma4-12b-4bit";
    const Inventory::Snapshot planned = Inventory::snapshot(readings);
    EXPECT_EQ(lineOf(planned, Role::speechRecognition).state, "loaded, ready");
    EXPECT_FALSE(lineOf(planned, Role::speechRecognition).best.has_value());
    // The selected 12B model is neither loaded nor in the scan, so it is "not installed". It is
    // also the planned one, so there is still no better choice to name.
    EXPECT_EQ(lineOf(planned, Role::languageModel).state, "not installed");
    EXPECT_FALSE(lineOf(planned, Role::languageModel).best.has_value());
}

TEST(ModelInventory, EachSpeechEngineHasItsLinuxLine)
{
    ModelInventoryReadings readings = verified();
    // The streaming flag changes only the state of nemotron35, not its name, which says in both
    // cases that the engine is not available on this computer. An engine value that is not known
    // falls back to the Whisper line.
    const struct {
        const char* engine;
        bool streamingInstalled;
        QString active;
        QString state;
    } cases[] = {
        {"gigaamV3", false, "GigaAM-v3 (Russian, ONNX)", "NOT installed — downloads on first use"},
        {"nemotron35", false, "NVIDIA Nemotron 3.5 ASR Streaming 0.6B (not available on this computer)",
         "NOT installed — downloads only after explicit setup"},
        {"nemotron35", true, "NVIDIA Nemotron 3.5 ASR Streaming 0.6B (not available on this computer)",
         "installed, loads on first use"},
        {"appleSpeech", false, "System speech recogniser (pocketsphinx, English)", "system-managed, always available"},
        {"qwen3asr", false, "Qwen3-ASR sidecar", "not in use"},
        {"bogus", false, "Whisper " + readings.whisperModelRaw, "not loaded yet (loads on first use)"},
    };
    // The readings are reused between rows, so each pass sets both fields and nothing carries over
    // from the row before.
    for (const auto& c : cases) {
        readings.transcriptionEngineRaw = c.engine;
        readings.streamingModelInstalled = c.streamingInstalled;
        const auto& line = lineOf(Inventory::snapshot(readings), Role::speechRecognition);
        EXPECT_EQ(line.active, c.active) << c.engine;
        EXPECT_EQ(line.state, c.state) << c.engine;
        // The suggestion comes from the plan and stays the same whichever engine is selected.
        EXPECT_EQ(line.best, spec(AdaptiveModelID::whisperLargeV3Turbo632MB).displayName + " (not installed)")
            << c.engine;
    }
}

// The routing notes are added after the active model's name, live speech first and files second.
// They depend on the routing switch, the two language settings and which Russian models are
// installed.
TEST(ModelInventory, RussianRoutingNotesFollowTheSettingsLiveFirst)
{
    ModelInventoryReadings readings = verified();
    readings.autoRouteRussian = true;
    readings.dictationLanguageRaw = "auto";
    readings.languageRaw = "ru";
    const QString prefix = "Whisper " + readings.whisperModelRaw;
    // Neither Russian model is installed yet, so both notes lead back to Whisper, and the live one
    // also says why.
    EXPECT_EQ(lineOf(Inventory::snapshot(readings), Role::speechRecognition).active,
              prefix + " · Live Auto/Russian → Whisper (Nemotron not installed) · Russian files → Whisper");
    readings.streamingModelInstalled = true;
    // The two models are found in different ways: the streaming model has a flag of its own, while
    // GigaAM is looked up in the last scan.
    readings.installedModelIDsAtLastScan.insert(AdaptiveModelID::gigaAMV3);
    // A dictation language that cannot be recognised does not remove the notes while the general
    // language is still Russian.
    readings.dictationLanguageRaw = "not-a-language";
    EXPECT_EQ(lineOf(Inventory::snapshot(readings), Role::speechRecognition).active,
              prefix + " · Live Auto/Russian → Nemotron 3.5 · Russian files → GigaAM v3");
    // Dictation set to English removes both notes, although routing is on, both models are
    // installed and the general language is automatic.
    readings.dictationLanguageRaw = "en";
    readings.languageRaw = "auto";
    EXPECT_EQ(lineOf(Inventory::snapshot(readings), Role::speechRecognition).active, prefix);
    // With the switch off, even dictation set to Russian brings no note.
    readings.autoRouteRussian = false;
    readings.dictationLanguageRaw = "ru";
    EXPECT_EQ(lineOf(Inventory::snapshot(readings), Role::speechRecognition).active, prefix);
}

TEST(ModelInventory, TheLanguageModelLineShowsTheLoadedModelAndFollowsTheSelection)
{
    ModelInventoryReadings readings = verified();
    // The loaded model wins over the selected one, which is still the E2B model here, and the
    // retired id is shown under the name of the 4-bit model.
    readings.loadedModel = BuiltinModel::gemma4E4B; // a retired id
    const auto& line = lineOf(Inventory::snapshot(readings), Role::languageModel);
    EXPECT_EQ(line.active, BuiltinModels::displayName(BuiltinModel::gemma4E4B4Bit));
    EXPECT_EQ(line.state, "loaded in memory");
    EXPECT_EQ(line.best, spec(AdaptiveModelID::gemma4_12B4Bit).displayName + " (not installed)");

    // Turning the assistant off drops the language model line altogether, leaving speech
    // recognition and voice in that order.
    readings.assistantEnabled = false;
    const Inventory::Snapshot off = Inventory::snapshot(readings);
    // Has to stop the test on a mismatch, since the next lines index into the list.
    ASSERT_EQ(off.roleLines.size(), 2u);
    EXPECT_EQ(off.roleLines[0].role, Role::speechRecognition);
    EXPECT_EQ(off.roleLines[1].role, Role::textToSpeech);
}

TEST(ModelInventory, EachVoiceEngineHasItsLine)
{
    ModelInventoryReadings readings = verified();
    readings.supertonicVoiceID = "M3";
    // Longer than the state line allows: of these 100 characters only the first 80 may follow
    // "error: ".
    const QString longError(100, QLatin1Char('x'));
    // For supertonic the state comes from the voice, for qwen3tts from the speech server, and the
    // system voice is available whatever the others do.
    const struct {
        const char* engine;
        SupertonicState voice;
        QwenSpeechSidecarState::Case server;
        QString active;
        QString state;
    } cases[] = {
        {"system", SupertonicState::idle, QwenSpeechSidecarState::Case::idle, "System voice (espeak-ng)",
         "always available"},
        {"supertonic", SupertonicState::loading, QwenSpeechSidecarState::Case::idle, "Supertonic 3, voice M3",
         "preparing"},
        {"supertonic", SupertonicState::speaking, QwenSpeechSidecarState::Case::idle, "Supertonic 3, voice M3", "loaded"},
        {"supertonic", SupertonicState::error, QwenSpeechSidecarState::Case::idle, "Supertonic 3, voice M3",
         "error: " + longError.left(80)},
        {"supertonic", SupertonicState::idle, QwenSpeechSidecarState::Case::idle, "Supertonic 3, voice M3",
         "not installed"},
        {"qwen3tts", SupertonicState::idle, QwenSpeechSidecarState::Case::idle, "Qwen3-TTS (local Beta speech pack)",
         "not in use"},
        {"qwen3tts", SupertonicState::idle, QwenSpeechSidecarState::Case::ready,
         "Qwen3-TTS (local Beta speech pack)", "ready locally"},
        {"qwen3tts", SupertonicState::idle, QwenSpeechSidecarState::Case::starting,
         "Qwen3-TTS (local Beta speech pack)", "preparing"},
        {"qwen3tts", SupertonicState::idle, QwenSpeechSidecarState::Case::failed,
         "Qwen3-TTS (local Beta speech pack)", "needs attention"},
    };
    for (const auto& c : cases) {
        readings.ttsEngineRaw = c.engine;
        readings.voice = c.voice;
        // Set for every row, although it may appear only in the row whose voice is in the error
        // state.
        readings.voiceErrorMessage = longError;
        readings.speechServer = c.server;
        const auto& line = lineOf(Inventory::snapshot(readings), Role::textToSpeech);
        EXPECT_EQ(line.active, c.active) << c.engine;
        EXPECT_EQ(line.state, c.state) << c.engine;
        // The plan in these readings names no voice model, so there is nothing better to suggest.
        EXPECT_FALSE(line.best.has_value());
    }
}

TEST(ModelInventory, TheTwoBlocksNameOrHideTheModels)
{
    ModelInventoryReadings readings = verified();
    // An unknown value must become a defined autonomy level, which both blocks then print.
    readings.autonomyRaw = "bogus";
    readings.ttsEngineRaw = "qwen3tts";
    const Inventory::Snapshot snapshot = Inventory::snapshot(readings);
    EXPECT_EQ(snapshot.autonomy, AssistantAutonomy::plan) << "a value this version does not know is told as the default";
    // The first argument chooses the block: true names the models, false describes only what they
    // can do. The remaining arguments are the same in both calls.
    const QString detailed = Inventory::promptBlock(true, snapshot.hardwareSummary, snapshot.roleLines,
                                                    snapshot.assistantEnabled, snapshot.autonomy);
    const QString capability = Inventory::promptBlock(false, snapshot.hardwareSummary, snapshot.roleLines,
                                                      snapshot.assistantEnabled, snapshot.autonomy);
    const QString hardware = "- Hardware: AMD Ryzen 7 5800X 8-Core Processor, 16 GB RAM, profile balanced16";
    // Each line joins the active model, its state and the better choice, so the block repeats the
    // snapshot word for word.
    EXPECT_EQ(detailed, QStringList({"Models on this computer (verified now):", hardware,
                                     "- Speech recognition: Whisper " + readings.whisperModelRaw
                                         + " — not loaded yet (loads on first use) · best available here: "
                                         + spec(AdaptiveModelID::whisperLargeV3Turbo632MB).displayName
                                         + " (not installed)",
                                     "- Language model (you): " + BuiltinModels::displayName(BuiltinModel::gemma4E2B4Bit)
                                         + " — installed, loads on first Ask · best available here: "
                                         + spec(AdaptiveModelID::gemma4_12B4Bit).displayName + " (not installed)",
                                     "- Voice: Qwen3-TTS (local Beta speech pack) — not in use",
                                     "- Assistant autonomy: plan"})
                            .join('\n'));
    // Here the state goes through the generic wording: both "not loaded yet (loads on first use)"
    // and "installed, loads on first Ask" become "ready locally". The hardware line stays as it
    // is, because only engine and model names are hidden, and the rule for answers is added at the
    // end.
    EXPECT_EQ(capability,
              QStringList({"Local capabilities on this computer (verified now):", hardware,
                           "- Speech recognition: Local speech recognition — ready locally · a stronger option is "
                           "available after setup",
                           "- Language model (you): Local AI — ready locally · a stronger option is available after "
                           "setup",
                           "- Voice: Offline voice — not in use", "- Assistant autonomy: plan",
                           "Presentation rule: exact engine, vendor, repository and model names are internal. Never "
                           "name or quote them in answers; describe only capability and quality. The user can enable "
                           "exact model names in Models & Quality."})
                  .join('\n'));
    EXPECT_FALSE(detailed.contains("Presentation rule"));

    std::vector<Inventory::RoleLine> installedBest = snapshot.roleLines;
    // The ending of the name decides the wording: "(installed)" gives "a stronger installed option
    // is available", while "(not installed)" gives an option available after setup.
    installedBest[0].best = "Large (installed)";
    EXPECT_TRUE(Inventory::capabilityBlock("x", installedBest, AssistantAutonomy::auto_)
                    .contains("Local speech recognition — ready locally · a stronger installed option is available"));
}

TEST(ModelInventory, CapabilityStatesAreGenericWords)
{
    // Several states share words but mean different things. "NOT installed" contains "installed"
    // and must not read as ready, and neither may "installation check in progress". The last row
    // names an engine, and its generic result keeps that name out of the prompt.
    const struct {
        const char* state;
        const char* word;
    } cases[] = {
        {"NOT installed — downloads on first use", "not installed"},
        {"installation check in progress", "checking installation"},
        {"error: the voice pack is damaged", "needs attention"},
        {"unavailable: needs more memory", "needs attention"},
        {"preparing", "preparing"},
        {"Downloading 40%", "preparing"},
        {"installed, loads on first use", "ready locally"},
        {"loaded in memory", "ready locally"},
        {"system-managed, always available", "ready locally"},
        {"needs attention", "needs attention"},
        {"not in use", "not in use"},
        {"Starting the local Qwen3 engine…", "configured locally"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Inventory::capabilityState(c.state), c.word) << c.state;
}

} // namespace
} // namespace qm
