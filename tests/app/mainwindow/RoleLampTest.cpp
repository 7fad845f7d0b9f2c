// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleLamp.h"

#include <gtest/gtest.h>

#include <optional>

namespace qm {
namespace {

using Role = AdaptiveModelRole;
using Pack = SpeechServerInstallation::Pack;
using ServerCase = QwenSpeechSidecarState::Case;

// Checks which lamp a model role shows: ready, preparing or failed. The choice has layers: a
// selected speech server decides from its own state and installation, another selected engine's
// live state comes next, and only when neither has anything to say do the keywords in the line's
// text count. The helpers build the inputs for those layers, starting from restingInputs, where
// nothing live interferes, and each test changes just what its layer looks at. Many rows pair a
// live state with a text that says the opposite, so that a pass proves which of the two was used.
AssistantModelInventory::RoleLine line(Role role, const QString& state, const QString& active = {})
{
    return {role, active, state, std::nullopt};
}

// Inputs whose live state decides nothing: the Whisper-family engine at rest
// and the system voice.
RoleLampInputs restingInputs()
{
    RoleLampInputs inputs;
    inputs.transcriptionEngineRaw = QStringLiteral("whisper");
    inputs.ttsEngineRaw = QStringLiteral("system");
    inputs.speechServerASRMode = QStringLiteral("live");
    inputs.speechServerTTSMode = QStringLiteral("fast");
    return inputs;
}

// The order of the keyword checks matters because the phrases overlap. "not loaded" fails although
// it contains "loaded", yet "not loaded yet (loads on first use)" is ready, so the first-use
// phrase must be seen before "not loaded". "not installed" in turn beats the first-use phrase.
// "download failed" fails although "Downloading 40%" is preparing. Case is ignored, and a text
// that matches nothing, such as "idle" or an empty one, fails.
TEST(RoleLamp, StateTextKeywordsDecideInOrderAndAnUnknownTextFails)
{
    const struct {
        const char* state;
        SystemLamp lamp;
    } cases[] = {
        {"Not installed", SystemLamp::failed},
        {"NOT installed — download it in Models & Quality", SystemLamp::failed},
        {"installed, loads on first Ask", SystemLamp::ready},
        {"installed, loads on first use", SystemLamp::ready},
        {"loaded in memory", SystemLamp::ready},
        {"not loaded", SystemLamp::failed},
        {"loading", SystemLamp::preparing},
        {"Downloading 40%", SystemLamp::preparing},
        {"starting", SystemLamp::preparing},
        {"unavailable on this computer", SystemLamp::failed},
        {"error: the model is damaged", SystemLamp::failed},
        {"download failed", SystemLamp::failed},
        {"Ready", SystemLamp::ready},
        {"always available", SystemLamp::ready},
        {"", SystemLamp::failed},
        {"idle", SystemLamp::failed},
        // Work under way is not a fault, and a model that loads when first
        // used is healthy even though it is not loaded yet.
        {"installation check in progress", SystemLamp::preparing},
        {"not loaded yet (loads on first use)", SystemLamp::ready},
        {"loads on first use", SystemLamp::ready},
        // A negative phrase still wins over the healthy ones after it.
        {"not installed (loads on first use)", SystemLamp::failed},
        {"error, check in progress", SystemLamp::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(lampForStateText(QString::fromUtf8(c.state)), c.lamp);
        // Without a live state the line's text decides for every role.
        for (const Role role : {Role::speechRecognition, Role::languageModel, Role::textToSpeech})
            EXPECT_EQ(roleLamp(line(role, QString::fromUtf8(c.state)), restingInputs()), c.lamp);
    }
}

TEST(RoleLamp, TheLiveStateOfTheSelectedEngineComesBeforeTheText)
{
    const struct {
        const char* name;
        Role role;
        // Mostly chosen to contradict the expected lamp: "Not installed" beside a ready Supertonic
        // would give failed if the text were read first.
        const char* state;
        // A plain function pointer is enough because the lambdas capture nothing; each one edits
        // only the inputs it is handed.
        void (*set)(RoleLampInputs&);
        SystemLamp lamp;
    } cases[] = {
        {"Whisper loading its model", Role::speechRecognition, "loaded in memory",
         [](RoleLampInputs& in) { in.isLoadingSpeechModel = true; }, SystemLamp::preparing},
        {"an unknown engine counts as Whisper", Role::speechRecognition, "loaded in memory",
         [](RoleLampInputs& in) {
             // An engine name that is not recognized is treated like "whisper", so the loading
             // flag applies and turns a "loaded in memory" line to preparing.
             in.transcriptionEngineRaw = QStringLiteral("retired-engine");
             in.isLoadingSpeechModel = true;
         },
         SystemLamp::preparing},
        {"another engine ignores the loading flag", Role::speechRecognition, "Not installed",
         [](RoleLampInputs& in) {
             // This name is recognized as a different engine, so Whisper's loading flag is ignored
             // and the text "Not installed" decides.
             in.transcriptionEngineRaw = QStringLiteral("gigaamV3");
             in.isLoadingSpeechModel = true;
         },
         SystemLamp::failed},
        {"language model downloading", Role::languageModel, "installed, loads on first Ask",
         [](RoleLampInputs& in) { in.isLanguageModelDownloading = true; }, SystemLamp::preparing},
        {"Supertonic idle falls back to the text", Role::textToSpeech, "installed",
         [](RoleLampInputs& in) { in.ttsEngineRaw = QStringLiteral("supertonic"); }, SystemLamp::ready},
        {"Supertonic speaking", Role::textToSpeech, "",
         [](RoleLampInputs& in) {
             in.ttsEngineRaw = QStringLiteral("supertonic");
             in.supertonic = SupertonicState::speaking;
         },
         SystemLamp::ready},
        {"Supertonic ready", Role::textToSpeech, "Not installed",
         [](RoleLampInputs& in) {
             in.ttsEngineRaw = QStringLiteral("supertonic");
             in.supertonic = SupertonicState::ready;
         },
         SystemLamp::ready},
        {"Supertonic downloading", Role::textToSpeech, "installed",
         [](RoleLampInputs& in) {
             in.ttsEngineRaw = QStringLiteral("supertonic");
             in.supertonic = SupertonicState::downloading;
         },
         SystemLamp::preparing},
        {"Supertonic loading", Role::textToSpeech, "installed",
         [](RoleLampInputs& in) {
             in.ttsEngineRaw = QStringLiteral("supertonic");
             in.supertonic = SupertonicState::loading;
         },
         SystemLamp::preparing},
        {"Supertonic failed", Role::textToSpeech, "installed",
         [](RoleLampInputs& in) {
             in.ttsEngineRaw = QStringLiteral("supertonic");
             in.supertonic = SupertonicState::error;
         },
         SystemLamp::failed},
        {"the system voice ignores Supertonic's state", Role::textToSpeech, "always available",
         [](RoleLampInputs& in) { in.supertonic = SupertonicState::error; }, SystemLamp::ready},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh copy, so a state set by one row cannot leak into the next.
        RoleLampInputs inputs = restingInputs();
        c.set(inputs);
        EXPECT_EQ(roleLamp(line(c.role, QString::fromUtf8(c.state)), inputs), c.lamp);
    }
}

// The speech server selected for recognition ("qwen3asr") or the voice ("qwen3tts").
RoleLampInputs onSpeechServer(ServerCase state, bool enabled, std::optional<SpeechServerInstallation> installation)
{
    // Both roles are put on the server at once, so the same inputs can be asked about either. The
    // modes stay "live" and "fast" from restingInputs, which means the small packs are the ones
    // looked for unless a test changes the modes. An empty installation means the check has not
    // answered, which differs from an answer that lists no packs.
    RoleLampInputs inputs = restingInputs();
    inputs.transcriptionEngineRaw = QStringLiteral("qwen3asr");
    inputs.ttsEngineRaw = QStringLiteral("qwen3tts");
    inputs.speechServer = state;
    inputs.speechServerEnabled = enabled;
    inputs.speechServerInstallation = std::move(installation);
    return inputs;
}

// The runtime flag and the packs are separate conditions: packs without the runtime are not enough
// for a ready lamp.
SpeechServerInstallation installed(bool runtime, std::set<Pack> packs)
{
    return {runtime, std::move(packs)};
}

TEST(RoleLamp, TheSpeechServerLampFollowsItsStateAndOtherwiseWhatIsInstalled)
{
    const SpeechServerInstallation smallPacks = installed(true, {Pack::recognitionLive, Pack::voiceFast});
    // The server's state is looked at first. Starting and ready give their lamps even when the
    // switch is off and no installation is known, while failed and disabled fail even with
    // everything installed. Only idle and notRequested go on to the switch, and then to the
    // installation: switched off fails, no answer yet is preparing, and an answer is ready only
    // with the runtime and the role's own pack.
    const struct {
        const char* name;
        RoleLampInputs inputs;
        // The two lamps differ in one row only: with just voiceFast installed, recognition lacks
        // recognitionLive and fails while the voice is ready.
        SystemLamp recognition;
        SystemLamp voice;
    } cases[] = {
        {"loading", onSpeechServer(ServerCase::loading, true, smallPacks), SystemLamp::preparing, SystemLamp::preparing},
        {"starting", onSpeechServer(ServerCase::starting, false, std::nullopt), SystemLamp::preparing,
         SystemLamp::preparing},
        {"ready", onSpeechServer(ServerCase::ready, false, std::nullopt), SystemLamp::ready, SystemLamp::ready},
        {"failed", onSpeechServer(ServerCase::failed, true, smallPacks), SystemLamp::failed, SystemLamp::failed},
        {"disabled", onSpeechServer(ServerCase::disabled, true, smallPacks), SystemLamp::failed, SystemLamp::failed},
        {"idle and switched off", onSpeechServer(ServerCase::idle, false, smallPacks), SystemLamp::failed,
         SystemLamp::failed},
        {"idle with runtime and packs", onSpeechServer(ServerCase::idle, true, smallPacks), SystemLamp::ready,
         SystemLamp::ready},
        {"never requested, runtime and packs", onSpeechServer(ServerCase::notRequested, true, smallPacks),
         SystemLamp::ready, SystemLamp::ready},
        {"packs without a verified runtime",
         onSpeechServer(ServerCase::idle, true, installed(false, {Pack::recognitionLive, Pack::voiceFast})),
         SystemLamp::failed, SystemLamp::failed},
        {"runtime, only the voice pack", onSpeechServer(ServerCase::idle, true, installed(true, {Pack::voiceFast})),
         SystemLamp::failed, SystemLamp::ready},
        {"the check has not answered yet", onSpeechServer(ServerCase::idle, true, std::nullopt), SystemLamp::preparing,
         SystemLamp::preparing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(speechServerLamp(Role::speechRecognition, c.inputs), c.recognition);
        EXPECT_EQ(speechServerLamp(Role::textToSpeech, c.inputs), c.voice);
        // The line's own text never counts while the server is selected.
        EXPECT_EQ(roleLamp(line(Role::speechRecognition, QStringLiteral("loaded in memory")), c.inputs), c.recognition);
        EXPECT_EQ(roleLamp(line(Role::textToSpeech, QStringLiteral("Not installed")), c.inputs), c.voice);
    }
}

TEST(RoleLamp, OnlyTheModesExactValuesSelectTheLargerPacks)
{
    // The two sets share no pack, so a ready lamp tells exactly which pack the mode asked for.
    const SpeechServerInstallation smallOnly = installed(true, {Pack::recognitionLive, Pack::voiceFast});
    const SpeechServerInstallation largeOnly = installed(true, {Pack::recognitionQuality, Pack::voiceStudio});
    // Only the exact "quality" and "studio" look for the larger packs. "Quality", "Studio" and an
    // empty mode fall back to the small ones, so they are ready with smallOnly and failed with
    // largeOnly.
    const struct {
        const char* asrMode;
        const char* ttsMode;
        SystemLamp withSmall;
        SystemLamp withLarge;
    } cases[] = {
        {"live", "fast", SystemLamp::ready, SystemLamp::failed},
        {"quality", "studio", SystemLamp::failed, SystemLamp::ready},
        {"Quality", "Studio", SystemLamp::ready, SystemLamp::failed},
        {"", "", SystemLamp::ready, SystemLamp::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asrMode);
        for (const auto& [packs, expected] : {std::pair(smallOnly, c.withSmall), std::pair(largeOnly, c.withLarge)}) {
            RoleLampInputs inputs = onSpeechServer(ServerCase::idle, true, packs);
            // Set after onSpeechServer, which has already filled in "live" and "fast"; the other
            // way round the row's modes would be lost.
            inputs.speechServerASRMode = QString::fromUtf8(c.asrMode);
            inputs.speechServerTTSMode = QString::fromUtf8(c.ttsMode);
            // One expected lamp serves both roles because each row moves the two modes together,
            // from small to large.
            EXPECT_EQ(speechServerLamp(Role::speechRecognition, inputs), expected);
            EXPECT_EQ(speechServerLamp(Role::textToSpeech, inputs), expected);
        }
    }
}

} // namespace
} // namespace qm
