// SPDX-License-Identifier: GPL-3.0-or-later
#include "LampTestSupport.h"
#include "LocalEngineStatus.h"
#include "RoleLamp.h"
#include "SetupHarness.h"

#include "assistant/inventory/LiveModelInventory.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MLXEngine.h"
#include "llm/ScriptedLlmRuntime.h"
#include "services/transcription/TranscriptionStatus.h"
#include "support/EventLoop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qm {
namespace {

using Role = AdaptiveModelRole;
using Lines = std::vector<AssistantModelInventory::RoleLine>;

const QString whisperSmall = AdaptiveModelSpec::spec(AdaptiveModelID::whisperSmall216MB).preferenceValue;
const QString fallbackState =
    u"NOT installed — jobs use the system engine until it is downloaded (Settings → Models & Quality)"_qs;

// The pill's status over the inventory's lines with the assistant off, as
// the main window derives it at rest.
LocalEngineStatus pillOver(const Lines& lines, const QString& engineRaw, const CausedFailure& speechEngineNote = {})
{
    LocalEngineStatus::Inputs inputs;
    inputs.lines = lines;
    inputs.lamps.transcriptionEngineRaw = engineRaw;
    inputs.lamps.ttsEngineRaw = u"system"_qs;
    inputs.speechEngineNote = speechEngineNote;
    return LocalEngineStatus::derive(inputs);
}

// The system recogniser with its English model, as the engines answer it.
SpeechLanguageSupport systemRecogniser(bool runs)
{
    SpeechLanguageSupport support;
    support.isKnown = true;
    if (runs) {
        support.installed = {LanguageChoice::en};
        support.automaticLanguage = LanguageChoice::en;
    }
    support.systemRecogniserRuns = runs;
    return support;
}

// The speech line of each way this computer can transcribe, as the inventory
// words it from its readings, and the lamp it lights alone and in the pill: a
// Whisper model that is not on disk leaves transcription working while the
// system engine takes its jobs (no job downloads it here), and only where
// nothing can transcribe does the line ask for attention.
TEST(LiveModelInventoryLamps, TheSpeechLineSaysWhatTranscribesAndLightsItsLamp)
{
    const struct {
        const char* name;
        const char* engine;
        bool whisperInstalled;
        std::optional<bool> systemRuns; // none: the engines have not answered yet
        QString state;
        SystemLamp lamp;
    } cases[] = {
        {"the system engine only", "appleSpeech", false, true, u"system-managed, always available"_qs,
         SystemLamp::ready},
        {"Whisper selected and installed", "whisper", true, true, u"installed, loads on first use"_qs,
         SystemLamp::ready},
        {"Whisper installed, no system engine", "whisper", true, false, u"installed, loads on first use"_qs,
         SystemLamp::ready},
        {"Whisper selected, not installed, the system engine takes its jobs", "whisper", false, true, fallbackState,
         SystemLamp::ready},
        {"Whisper selected, not installed, nothing can transcribe", "whisper", false, false,
         u"NOT installed — nothing here can transcribe until it is downloaded (Settings → Models & Quality)"_qs,
         SystemLamp::failed},
        {"the system engine selected without its model", "appleSpeech", false, false,
         u"NOT installed — the system recogniser has no model on this computer"_qs, SystemLamp::failed},
        {"Whisper not installed before the engines answered", "whisper", false, std::nullopt,
         u"installation check in progress"_qs, SystemLamp::preparing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelInventoryReadings readings;
        readings.hasVerifiedInventory = true;
        readings.hardware = test::largeComputer();
        readings.plan = test::handPlan(test::largeComputer(), AdaptiveModelID::whisperSmall216MB,
                                       AdaptiveModelID::gemma4E2B4Bit, std::nullopt);
        if (c.whisperInstalled)
            readings.installedModelIDsAtLastScan = {AdaptiveModelID::whisperSmall216MB};
        readings.systemRecogniserRuns = c.systemRuns;
        readings.transcription = ModelInventoryReadings::Transcription{whisperSmall, false};
        readings.transcriptionEngineRaw = QString::fromUtf8(c.engine);
        readings.whisperModelRaw = whisperSmall;
        readings.ttsEngineRaw = u"system"_qs;
        const Lines lines = LiveModelInventory::snapshot(readings).roleLines;
        ASSERT_EQ(lines.front().role, Role::speechRecognition);
        EXPECT_EQ(lines.front().state, c.state);
        RoleLampInputs lampInputs;
        lampInputs.transcriptionEngineRaw = QString::fromUtf8(c.engine);
        EXPECT_EQ(roleLamp(lines.front(), lampInputs), c.lamp);
        const LocalEngineStatus pill = pillOver(lines, QString::fromUtf8(c.engine));
        EXPECT_EQ(pill.lamp, c.lamp);
        EXPECT_EQ(pill.failedRole.has_value(), c.lamp == SystemLamp::failed);
        EXPECT_EQ(pill.systemEngineStandsIn, c.state == fallbackState);
        // Every state the line can take has its Russian and Spanish words.
        EXPECT_NE(localizedForLanguage(c.state, u"ru"_qs), c.state);
        EXPECT_NE(localizedForLanguage(c.state, u"es"_qs), c.state);
    }
}

// What a refused Whisper download leaves (Whisper chosen, its model not on
// disk) is read anew at every start from the stored settings and the engines'
// answers: at the start of the refusal the pill names it, at the next start
// the download is simply not there yet, and transcription works through the
// system engine at both; without the system engine it needs attention.
TEST(LiveModelInventoryLamps, AMissingWhisperModelReadsTheSameAtEveryStart)
{
    const struct {
        const char* start;
        bool systemRuns;
        CausedFailure engineNote;
        SystemLamp lamp;
        std::optional<FailureCause> cause;
    } starts[] = {
        {"the start of the refused download", true,
         {u"The model server returned HTTP 403."_qs, FailureCause::downloadRefused}, SystemLamp::ready,
         FailureCause::downloadRefused},
        {"the next start", true, {}, SystemLamp::ready, std::nullopt},
        {"a start without the system engine", false, {}, SystemLamp::failed, std::nullopt},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.start);
        test::SetupHarness setup;
        setup.defaults.setString(SettingsKeys::transcriptionEngineRaw.name(), u"whisper"_qs);
        setup.defaults.setString(SettingsKeys::whisperModelRaw.name(), whisperSmall);
        setup.defaults.setString(SettingsKeys::ttsEngineRaw.name(), u"system"_qs);
        setup.defaults.setBoolean(SettingsKeys::assistantEnabled.name(), false);
        setup.scan(test::scanResult(test::handPlan(test::largeComputer(), AdaptiveModelID::whisperSmall216MB,
                                                   AdaptiveModelID::gemma4E2B4Bit, std::nullopt),
                                    test::largeComputer()));
        setup.controller->setSpeechLanguages(systemRecogniser(s.systemRuns));
        TranscriptionState initial;
        initial.currentModel = SettingsKeys::whisperModelRaw.read(setup.defaults);
        initial.engineNote = s.engineNote.message;
        initial.engineNoteCause = s.engineNote.cause;
        TranscriptionStatus status(initial);
        LiveModelInventory::Sources sources;
        sources.adaptiveSetup = setup.controller.get();
        sources.transcription = &status;
        LiveModelInventory inventory(sources, setup.defaults);

        const LocalEngineStatus pill =
            pillOver(inventory.roleLines(), SettingsKeys::transcriptionEngineRaw.read(setup.defaults), s.engineNote);
        EXPECT_EQ(pill.lamp, s.lamp);
        EXPECT_EQ(pill.cause, s.cause);
        EXPECT_EQ(pill.systemEngineStandsIn, s.systemRuns);
    }
}

// Every state the inventory writes lights the lamp it stands for.
TEST(LiveModelInventoryLamps, EveryStateWordReadsAsItsLamp)
{
    const struct {
        const char* state;
        SystemLamp lamp;
    } cases[] = {
        {"installation check in progress", SystemLamp::preparing},
        {"installed, loads on first use", SystemLamp::ready},
        {"installed, loads on first Ask", SystemLamp::ready},
        {"not loaded yet (loads on first use)", SystemLamp::ready},
        {"loaded, ready", SystemLamp::ready},
        {"loaded in memory", SystemLamp::ready},
        {"loaded", SystemLamp::ready},
        {"system-managed, always available", SystemLamp::ready},
        {"always available", SystemLamp::ready},
        {"ready locally", SystemLamp::ready},
        {"preparing", SystemLamp::preparing},
        {"not installed", SystemLamp::failed},
        {"NOT installed — downloads on first use", SystemLamp::failed},
        {"NOT installed — jobs use the system engine until it is downloaded (Settings → Models & Quality)",
         SystemLamp::ready},
        {"NOT installed — nothing here can transcribe until it is downloaded (Settings → Models & Quality)",
         SystemLamp::failed},
        {"NOT installed — the system recogniser has no model on this computer", SystemLamp::failed},
        {"NOT installed — downloads only after explicit setup", SystemLamp::failed},
        {"error: the voice pack is damaged", SystemLamp::failed},
        {"needs attention", SystemLamp::failed},
        {"not in use", SystemLamp::failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lampForStateText(QString::fromUtf8(c.state)), c.lamp) << c.state;
}

// The language-model line reads the engine afresh: its download, and the
// model it holds once loaded; a settings change is announced.
TEST(LiveModelInventoryLamps, TheLanguageModelLineReadsTheEngineAndTheSettings)
{
    test::SettingsRestorer restore({SettingsKeys::assistantEnabled.name(), SettingsKeys::builtinLLMModelRaw.name()});
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBoolean(SettingsKeys::assistantEnabled.name(), true);
    defaults.setString(SettingsKeys::builtinLLMModelRaw.name(), u"gemma4-e2b-4bit"_qs);

    std::atomic<bool> releaseDownload{false};
    std::atomic<bool> downloading{false};
    MLXEngineDependencies deps;
    deps.runtime = std::make_shared<test::ScriptedLlmRuntime>();
    deps.limits = [] { return ResourceLimits{32ull << 30}; };
    deps.installedFile = [](const LanguageModelPack&) { return std::optional<QString>(); };
    deps.download = [&](const LanguageModelPack& pack, std::function<void(double)> progress, std::stop_token) {
        progress(0.5);
        downloading = true;
        while (!releaseDownload)
            std::this_thread::yield();
        return u"/models/"_qs + pack.fileName;
    };
    MLXEngine engine(std::move(deps));
    LiveModelInventory::Sources sources;
    sources.engine = &engine;
    LiveModelInventory inventory(sources, defaults);
    QSignalSpy changed(&inventory, &AssistantModelInventory::changed);
    const auto languageLine = [&] { return inventory.roleLines().at(1); };
    EXPECT_EQ(languageLine().role, Role::languageModel);
    EXPECT_EQ(languageLine().state, u"installation check in progress"_qs);
    EXPECT_FALSE(inventory.isLanguageModelDownloading());

    QFuture<void> prepared = engine.prepareModel(BuiltinModel::gemma4E2B4Bit);
    // The engine's state turns before its change notice reaches the main
    // thread, so the wait covers both: a notice that never comes fails here.
    ASSERT_TRUE(QM_PUMP_UNTIL(downloading && inventory.isLanguageModelDownloading() && changed.count() > 0));
    releaseDownload = true;
    ASSERT_TRUE(QM_PUMP_UNTIL(prepared.isFinished()));
    test::drainMainThread();
    EXPECT_FALSE(inventory.isLanguageModelDownloading());
    EXPECT_EQ(languageLine().state, u"loaded in memory"_qs);
    EXPECT_EQ(lampForStateText(languageLine().state), SystemLamp::ready);

    const int before = changed.count();
    defaults.setBoolean(SettingsKeys::assistantEnabled.name(), false);
    ASSERT_TRUE(QM_PUMP_UNTIL(changed.count() > before));
    const auto lines = inventory.roleLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].role, Role::speechRecognition);
    EXPECT_EQ(lines[1].role, Role::textToSpeech);
    QFuture<void> drained = engine.shutdown();
    ASSERT_TRUE(QM_PUMP_UNTIL(drained.isFinished()));
}

} // namespace
} // namespace qm
