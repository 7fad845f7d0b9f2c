// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTestSupport.h"

#include "core/settings/SettingsKeys.h"
#include "support/fakes/FakeLanguageModelControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::SettingsFixture;
using Role = AdaptiveModelRole;

// Checks how AppSettings describes the engines in use, judges whether they are ready offline, and
// merges an adaptive setup plan with what the user chose by hand. Most tests start settings on a
// SettingsFixture, store a state through setters or raw defaults, run one operation and read the
// result back. The stored schema version steers much of this: at 0 the install counts as one that
// has not run the setup, and its stored engines may be adopted as manual choices, so tests that do
// not want this set a version first. Manual overrides then decide which roles a plan may change.
AdaptiveCurrentEngineSelection selection(const char* asr, const char* llm, const char* tts, bool assistant = true)
{
    AdaptiveCurrentEngineSelection s;
    s.transcriptionEngineRaw = QString::fromLatin1(asr);
    s.whisperModelRaw = QStringLiteral("large-v3");
    s.askEngineRaw = QString::fromLatin1(llm);
    s.builtinLLMModelRaw = QStringLiteral("gemma4-e2b-4bit");
    s.assistantEnabled = assistant;
    s.ttsEngineRaw = QString::fromLatin1(tts);
    s.supertonicVoiceID = QStringLiteral("F1");
    return s;
}

// Each selection is judged twice, once with nothing verified and once with everything verified.
// What is still missing in the second run is an engine that no verification can make acceptable,
// such as "auto", "ollama" or "piper".
TEST(AdaptiveSettings, ReadinessNamesEachUnavailableRoleInOrder)
{
    AdaptiveLocalEngineVerification none;
    AdaptiveLocalEngineVerification all;
    // These ids have to equal the ones selection() fills in. With another model or voice id here,
    // the "everything verified" run would report roles as missing for the wrong reason.
    all.cachedWhisperModels = {QStringLiteral("large-v3")};
    all.cachedBuiltinLLMModels = {QStringLiteral("gemma4-e2b-4bit")};
    all.verifiedSupertonicVoiceIDs = {QStringLiteral("F1")};
    all.isGigaAMVerified = all.isNemotronInstalled = all.isAppleSpeechAvailable = true;
    all.isQwenASRVerified = all.isQwenTTSVerified = true;

    // Messages follow a fixed order: speech, language model, voice. For gigaamV3, auto and
    // supertonic the first run lists all three; the second leaves just the language model, because
    // "auto" is a legacy setting whatever is installed. The "system" voice is not reported in
    // either run. "Whisper" with a capital fails both times, so engine names are matched by case.
    const struct {
        AdaptiveCurrentEngineSelection selection;
        QStringList missingMessages; // with nothing verified
        AdaptiveModelRoles missingRoles;
        AdaptiveModelRoles missingWithAll; // with everything verified
    } cases[] = {
        {selection("whisper", "builtin", "system"),
         {"The selected speech model is not available offline yet.",
          "The selected built-in AI model is not available offline yet."},
         {Role::speechRecognition, Role::languageModel},
         {}},
        {selection("gigaamV3", "auto", "supertonic"),
         {"The selected GigaAM speech model is not verified locally.",
          "This legacy external AI setting must be migrated to Quillmarsh's built-in engine.",
          "The selected neural voice is not verified locally."},
         {Role::speechRecognition, Role::languageModel, Role::textToSpeech},
         {Role::languageModel}},
        {selection("nemotron35", "ollama", "qwen3tts"),
         {"The selected streaming speech model is not installed locally.",
          "This legacy external AI setting must be migrated to Quillmarsh's built-in engine.",
          "The optional Qwen voice model could not be verified locally."},
         {Role::speechRecognition, Role::languageModel, Role::textToSpeech},
         {Role::languageModel}},
        {selection("appleSpeech", "claude", "piper"),
         {"System speech is not available on this computer.", "The selected AI engine could not be verified offline.",
          "The selected voice engine could not be verified offline."},
         {Role::speechRecognition, Role::languageModel, Role::textToSpeech},
         {Role::languageModel, Role::textToSpeech}},
        {selection("qwen3asr", "builtin", "system", false),
         {"The selected external speech engine could not be verified."},
         {Role::speechRecognition},
         {}},
        // The assistant off: the language model is never reported, whatever its engine.
        {selection("Whisper", "ollama", "system", false),
         {"The selected speech engine is not supported by this build."},
         {Role::speechRecognition},
         {Role::speechRecognition}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.transcriptionEngineRaw.toStdString());
        const auto readiness = AppSettings::adaptiveReadiness(c.selection, none);
        EXPECT_EQ(readiness.messages, c.missingMessages);
        EXPECT_EQ(readiness.unavailableRoles, c.missingRoles);
        EXPECT_EQ(AppSettings::adaptiveReadiness(c.selection, all).unavailableRoles, c.missingWithAll);
    }
}

TEST(AdaptiveSettings, TheCurrentSelectionReadsTheEngineSettings)
{
    SettingsFixture f;
    auto settings = f.start();
    // Gender and index are stored apart and joined into one voice id: "M" and 4 give "M4" below.
    // The Qwen voice mode is set as well, while the speech mode is left at its default, which
    // shows that the two are read separately.
    settings->setSupertonicGender(QStringLiteral("M"));
    settings->setSupertonicVoiceIndex(4);
    settings->setQwenTTSModeRaw(QStringLiteral("studio"));
    const AdaptiveCurrentEngineSelection s = settings->currentEngineSelection();
    EXPECT_EQ(s.transcriptionEngineRaw, u"whisper");
    EXPECT_EQ(s.whisperModelRaw, u"openai_whisper-large-v3-v20240930_turbo_632MB");
    EXPECT_EQ(s.askEngineRaw, u"builtin");
    EXPECT_EQ(s.ollamaHost, u"localhost:11434");
    EXPECT_EQ(s.supertonicVoiceID, u"M4");
    EXPECT_EQ(s.qwenASRModeRaw, u"live");
    EXPECT_EQ(s.qwenTTSModeRaw, u"studio");
    EXPECT_TRUE(s.assistantEnabled);
}

TEST(AdaptiveSettings, ProfileStates)
{
    // A profile needs no rescan when schema, fingerprint and completed install all match, as in
    // the first row. Carrying an old one forward takes four things together: onboarding done,
    // install completed, an older schema and the same machine. The second row has them all (6
    // against 7, "mac-1"); the rows after it each lack at least one.
    const struct {
        QJsonValue onboarded;
        QJsonValue completed;
        qint64 storedSchema;
        const char* storedFingerprint;
        bool needsRescan;
        bool verifiedUnderPreviousSchema;
    } cases[] = {
        {true, true, 7, "mac-1", false, false}, // current: nothing to carry forward
        {true, true, 6, "mac-1", true, true},
        {false, true, 6, "mac-1", true, false},
        {true, false, 6, "mac-1", true, false},
        {true, true, 6, "mac-2", true, false},
        {true, true, 7, "mac-2", true, false},
        {true, false, 7, "mac-1", true, false},
        {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Undefined), 0, "", true, false},
    };
    AdaptiveSetupPlanSettings plan;
    plan.schemaVersion = 7;
    plan.hardwareFingerprint = QStringLiteral("mac-1");
    plan.tierRaw = QStringLiteral("pro32");
    plan.contextTokens = 16384;
    for (const auto& c : cases) {
        SettingsFixture f;
        // An undefined value means the key stays absent, which is how a fresh install looks;
        // storing false would be a different state. The onboarding flag goes into the defaults
        // before start, the profile fields through setters after it.
        if (!c.onboarded.isUndefined())
            f.defaults.setValue(QStringLiteral("onboarding.done"), c.onboarded);
        auto settings = f.start();
        if (!c.completed.isUndefined())
            settings->setAdaptiveSetupInstallCompleted(c.completed.toBool());
        settings->setAdaptiveSetupSchemaVersion(c.storedSchema);
        settings->setAdaptiveSetupHardwareFingerprint(QString::fromLatin1(c.storedFingerprint));
        SCOPED_TRACE(std::to_string(c.storedSchema) + c.storedFingerprint);

        EXPECT_EQ(settings->adaptiveProfileNeedsRescan(QStringLiteral("mac-1")), c.needsRescan);
        EXPECT_EQ(settings->hasVerifiedProfile(plan), c.verifiedUnderPreviousSchema);

        // The whole store is captured so that a refused reconcile can be shown to write nothing at
        // all, not just to leave the profile fields alone.
        const auto before = f.defaults.snapshot();
        EXPECT_EQ(settings->reconcileProfile(plan), c.verifiedUnderPreviousSchema);
        if (!c.verifiedUnderPreviousSchema) {
            EXPECT_EQ(f.defaults.snapshot(), before);
            continue;
        }
        // Carried forward: schema 7 and the engines in force as the user's choices.
        EXPECT_EQ(settings->adaptiveSetupSchemaVersion(), 7);
        EXPECT_EQ(settings->adaptiveSetupTierRaw(), u"pro32");
        EXPECT_EQ(settings->adaptiveContextTokens(), 16384);
        EXPECT_TRUE(settings->adaptiveSetupInstallCompleted());
        // The preferences come from the engines in use and not from the plan, which names no
        // models here. Whisper is recorded by its model variant, while the voice is recorded by
        // its engine name.
        EXPECT_EQ(settings->adaptivePreferredASRModelRaw(), settings->whisperModelRaw());
        EXPECT_EQ(settings->adaptivePreferredLLMModelRaw(), settings->builtinLLMModelRaw());
        EXPECT_EQ(settings->adaptivePreferredTTSModelRaw(), u"system");
        EXPECT_EQ(settings->adaptivePreferenceSnapshot().manualOverrideRoles.size(), 3u);
        // Reconciling has to clear the condition that called for it; otherwise the same profile
        // would be flagged for a rescan again.
        EXPECT_FALSE(settings->adaptiveProfileNeedsRescan(QStringLiteral("mac-1")));
    }
}

// The preferred speech value holds one of two kinds of id: the model variant when the engine is
// Whisper, otherwise the engine's own name, as with "gigaamV3" here. Code that reads it back has
// to handle both.
TEST(AdaptiveSettings, SyncingPreferredModelsUsesTheEngineWhenItIsNotWhisper)
{
    SettingsFixture f;
    auto settings = f.start();
    settings->setTranscriptionEngineRaw(QStringLiteral("gigaamV3"));
    settings->setTtsEngineRaw(QStringLiteral("supertonic"));
    settings->syncPreferredModelsFromEngines();
    EXPECT_EQ(settings->adaptivePreferredASRModelRaw(), u"gigaamV3");
    EXPECT_EQ(settings->adaptivePreferredTTSModelRaw(), u"supertonic");
}

TEST(AdaptiveSettings, ClearingManualOverrides)
{
    for (qint64 schema : {0, 5}) {
        SettingsFixture f;
        auto settings = f.start();
        settings->setAdaptiveSetupSchemaVersion(schema);
        settings->setAdaptiveSetupInstallCompleted(true);
        // Marks the roles as manual choices first, so that clearing has something to remove.
        settings->syncPreferredModelsFromEngines();
        settings->clearManualModelOverrides();
        EXPECT_TRUE(settings->adaptivePreferenceSnapshot().manualOverrideRoles.empty());
        // Schema 0 marks an install that has not run the setup, whose stored engines would be
        // adopted as manual choices by the next plan. Moving 0 to 7 ends that state, so the
        // cleared overrides do not come straight back. A version already set, such as 5, is kept.
        EXPECT_EQ(settings->adaptiveSetupSchemaVersion(), schema == 0 ? 7 : 5);
        EXPECT_FALSE(settings->adaptiveSetupInstallCompleted());
    }
}

// A plan with a decision for all three roles, at the current schema. Tests change or reset single
// fields of their own copy; its values differ from the engines the tests start with, so that
// applying it is visible.
AdaptiveSetupPlanSettings samplePlan()
{
    AdaptiveSetupPlanSettings plan;
    plan.schemaVersion = 7;
    plan.tierRaw = QStringLiteral("balanced16");
    plan.hardwareFingerprint = QStringLiteral("fp-16");
    plan.contextTokens = 8192;
    plan.whisperModelValue = QStringLiteral("whisper-small");
    plan.languageModelValue = QStringLiteral("gemma4-e4b-4bit");
    plan.textToSpeechValue = QStringLiteral("supertonic");
    return plan;
}

// Reads the stored keys and not the getters, so a wrong key name is caught as well.
// installCompleted is expected to be false because applying a plan only records what is to be
// installed; completeAdaptiveInstall sets it later. This holds even when manual choices kept the
// plan from changing an engine.
void expectProfileWritten(const SettingsFixture& f, const AdaptiveSetupPlanSettings& plan)
{
    EXPECT_EQ(f.raw("adaptiveSetup.schemaVersion"), QJsonValue(plan.schemaVersion));
    EXPECT_EQ(f.raw("adaptiveSetup.hardwareFingerprint"), QJsonValue(plan.hardwareFingerprint));
    EXPECT_EQ(f.raw("adaptiveSetup.tier"), QJsonValue(plan.tierRaw));
    EXPECT_EQ(f.raw("adaptiveSetup.contextTokens"), QJsonValue(plan.contextTokens));
    EXPECT_EQ(f.raw("adaptiveSetup.installCompleted"), QJsonValue(false));
}

TEST(AdaptiveSettings, APlanSetsEveryRoleTheUserDidNotChoose)
{
    SettingsFixture f;
    auto settings = f.start();
    // A non-zero version keeps the stored engines from being adopted as manual choices, which
    // would shield them from the plan. The completed flag is set to true next so that its reset by
    // the plan can be seen.
    settings->setAdaptiveSetupSchemaVersion(6);
    settings->setAdaptiveSetupInstallCompleted(true);
    settings->setAskEngineRaw(QStringLiteral("x"));
    settings->setOllamaModelRaw(QStringLiteral("y"));
    const AdaptiveSetupPlanSettings plan = samplePlan();

    const AdaptivePreferenceApplyResult result = settings->applyAdaptivePlan(plan);
    EXPECT_EQ(settings->whisperModelRaw(), u"whisper-small");
    EXPECT_EQ(settings->transcriptionEngineRaw(), u"whisper");
    EXPECT_EQ(settings->builtinLLMModelRaw(), u"gemma4-e4b-4bit");
    EXPECT_EQ(settings->askEngineRaw(), u"builtin");
    EXPECT_EQ(settings->ollamaModelRaw(), u"");
    EXPECT_EQ(settings->ttsEngineRaw(), u"supertonic");
    EXPECT_EQ(settings->adaptivePreferredLLMModelRaw(), u"gemma4-e4b-4bit");
    expectProfileWritten(f, plan);
    // The result tells which roles changed and carries the preferences from before and after, so a
    // caller can report the change without reading settings again.
    EXPECT_EQ(result.changedRoles, (AdaptiveModelRoles{Role::speechRecognition, Role::languageModel, Role::textToSpeech}));
    EXPECT_EQ(result.after.preferredTTSModelID, u"supertonic");
    EXPECT_EQ(result.before.preferredTTSModelID, u"");

    // Without a voice decision the voice goes back to the system voice.
    AdaptiveSetupPlanSettings noVoice = plan;
    noVoice.textToSpeechValue.reset();
    const auto second = settings->applyAdaptivePlan(noVoice);
    EXPECT_EQ(settings->ttsEngineRaw(), u"system");
    // Speech and language already hold the plan's values from the first call, so they do not count
    // as changed. Only the voice moves, from "supertonic" to "system".
    EXPECT_EQ(second.changedRoles, AdaptiveModelRoles{Role::textToSpeech});
}

// A speech value that names an engine selects that engine; the Whisper-family
// variant stays what it was, ready for when the user goes back to it.
TEST(AdaptiveSettings, APlansSpeechEngineValueSelectsThatEngine)
{
    SettingsFixture f;
    auto settings = f.start();
    settings->setAdaptiveSetupSchemaVersion(7); // not an install from before the setup
    settings->setWhisperModelRaw(QStringLiteral("openai_whisper-small_216MB"));
    AdaptiveSetupPlanSettings plan = samplePlan();
    // Despite its name, the field may hold an engine name as well as a Whisper variant.
    // "appleSpeech" is taken as an engine, so the stored variant "openai_whisper-small_216MB" has
    // to survive.
    plan.whisperModelValue = QStringLiteral("appleSpeech");

    const auto result = settings->applyAdaptivePlan(plan);
    EXPECT_EQ(settings->transcriptionEngineRaw(), u"appleSpeech");
    EXPECT_EQ(settings->whisperModelRaw(), u"openai_whisper-small_216MB");
    EXPECT_EQ(settings->adaptivePreferredASRModelRaw(), u"appleSpeech");
    EXPECT_TRUE(result.changedRoles.contains(Role::speechRecognition));

    // An engine picked by a plan is not a manual choice, so the next plan may replace it: speech
    // returns to Whisper and takes the new variant.
    settings->applyAdaptivePlan(samplePlan());
    EXPECT_EQ(settings->transcriptionEngineRaw(), u"whisper");
    EXPECT_EQ(settings->whisperModelRaw(), u"whisper-small");
}

TEST(AdaptiveSettings, APlanLeavesEveryHandPickedRoleAlone)
{
    SettingsFixture f;
    auto settings = f.start();
    settings->setAdaptiveSetupSchemaVersion(7);
    settings->setTranscriptionEngineRaw(QStringLiteral("gigaamV3"));
    settings->setTtsEngineRaw(QStringLiteral("qwen3tts"));
    // Syncing does more than copy names: it also marks the roles as manual overrides. Without this
    // call the plan below would replace both engines set above.
    settings->syncPreferredModelsFromEngines(); // all three chosen by hand
    const auto enginesBefore = settings->currentEngineSelection();

    const auto result = settings->applyAdaptivePlan(samplePlan());
    EXPECT_EQ(settings->currentEngineSelection(), enginesBefore);
    EXPECT_TRUE(result.changedRoles.empty());
    // The preferences must not move either, since a preference that disagreed with the engine in
    // use would misreport the user's choice. The hardware profile is still written, as the next
    // check shows.
    EXPECT_EQ(result.before, result.after);
    expectProfileWritten(f, samplePlan());
}

// The engines are put into the defaults before start, the way an existing install would have them,
// and the schema version is left at 0. Applying the plan then adopts the stored speech and voice
// engines as manual choices before it decides what to change.
TEST(AdaptiveSettings, AnInstallFromBeforeTheSetupKeepsTheEnginesItHad)
{
    SettingsFixture f;
    f.defaults.setString(QStringLiteral("transcribe.engine"), QStringLiteral("gigaamV3"));
    f.defaults.setString(QStringLiteral("tts.engine"), QStringLiteral("system"));
    // An untouched earlier default language model is left to the plan.
    f.defaults.setString(QStringLiteral("llm.builtinModel"), QStringLiteral("gemma4-e2b"));
    auto settings = f.start();
    ASSERT_EQ(settings->adaptiveSetupSchemaVersion(), 0);

    const auto result = settings->applyAdaptivePlan(samplePlan());
    // The "before" snapshot already contains the adopted overrides, so adoption comes before the
    // snapshot is taken. The language model is not among them, and the plan replaces it below.
    EXPECT_EQ(result.before.manualOverrideRoles, (AdaptiveModelRoles{Role::speechRecognition, Role::textToSpeech}));
    EXPECT_EQ(settings->transcriptionEngineRaw(), u"gigaamV3");
    EXPECT_EQ(settings->adaptivePreferredASRModelRaw(), u"gigaamV3");
    EXPECT_EQ(settings->ttsEngineRaw(), u"system");
    EXPECT_EQ(settings->builtinLLMModelRaw(), u"gemma4-e4b-4bit");
    EXPECT_EQ(result.changedRoles, AdaptiveModelRoles{Role::languageModel});
}

TEST(AdaptiveSettings, LegacyChoicesOfALanguageModelOtherThanTheOldDefaultAreKept)
{
    SettingsFixture f;
    f.defaults.setString(QStringLiteral("llm.builtinModel"), QStringLiteral("gemma4-12b-4bit"));
    auto settings = f.start();
    settings->adoptLegacyManualChoices();
    EXPECT_TRUE(settings->adaptiveLLMManualOverride());
    EXPECT_EQ(settings->adaptivePreferredLLMModelRaw(), u"gemma4-12b-4bit");
    EXPECT_FALSE(settings->adaptiveASRManualOverride());

    // With the version no longer 0, a second adoption has to do nothing. The override is lifted by
    // hand first; if adoption ran again, the stored "gemma4-12b-4bit" would switch it back on.
    settings->setAdaptiveSetupSchemaVersion(7);
    settings->setAdaptiveLLMManualOverride(false);
    settings->adoptLegacyManualChoices();
    EXPECT_FALSE(settings->adaptiveLLMManualOverride()) << "only an install that never ran the setup";
}

TEST(AdaptiveSettings, CompletingAnInstallNeedsTheSameSchemaAndMachine)
{
    SettingsFixture f;
    auto settings = f.start();
    const AdaptiveSetupPlanSettings plan = samplePlan();
    // No plan has been applied yet, so the stored state cannot match this one, and completion
    // depends on that match.
    EXPECT_FALSE(settings->matchesAdaptiveSettingsState(plan));
    EXPECT_FALSE(settings->adaptiveSetupInstallCompleted());
    settings->applyAdaptivePlan(plan);
    EXPECT_TRUE(settings->completeAdaptiveInstall(plan));
    EXPECT_TRUE(settings->adaptiveSetupInstallCompleted());
    AdaptiveSetupPlanSettings other = plan;
    other.hardwareFingerprint = QStringLiteral("elsewhere");
    // The flag is put back to false so that the last check shows the refused call did not set it,
    // and does not see the value left by the successful one.
    settings->setAdaptiveSetupInstallCompleted(false);
    EXPECT_FALSE(settings->markAdaptiveInstallCompleted(other));
    EXPECT_FALSE(settings->adaptiveSetupInstallCompleted());
}

TEST(AdaptiveSettings, ACapturedStateRestoresEveryValue)
{
    SettingsFixture f;
    auto settings = f.start();
    settings->setQwenSpeechPackEnabled(true);
    settings->setAdaptiveContextTokens(4096);
    settings->setTtsEngineRaw(QStringLiteral("supertonic"));
    const AdaptiveSetupSettingsState captured = settings->captureAdaptiveSettingsState();
    EXPECT_TRUE(captured.qwenSpeechPackEnabled);
    EXPECT_EQ(captured.contextTokens, 4096);

    // The captured state must be a copy and not a view of the settings. The plan and the setters
    // below change engines, profile, assistant and Qwen modes, so the restore has several kinds of
    // value to bring back.
    settings->applyAdaptivePlan(samplePlan());
    settings->setAssistantEnabled(false);
    settings->setQwenSpeechPackEnabled(false);
    settings->setQwenASRModeRaw(QStringLiteral("quality"));
    // Guards the test itself: if nothing had changed, restoring would pass without doing any work.
    ASSERT_NE(settings->captureAdaptiveSettingsState(), captured);

    settings->restoreAdaptiveSettingsState(captured);
    EXPECT_EQ(settings->captureAdaptiveSettingsState(), captured);
}

TEST(AdaptiveSettings, AManualChoiceSetsTheEngineThePreferenceAndTheOverride)
{
    // Memory picks the Qwen mode. For the voice, exactly 32 GiB gives "studio" and one byte less
    // gives "fast", so the limit itself is included. For speech, 64 GiB gives "quality" and 16 GiB
    // gives "live".
    const quint64 gib = 1024ULL * 1024 * 1024;
    // The expected pairs are raw stored keys, and a row lists just those that matter to it. An
    // undefined value means the key must be absent. The preference keeps the text as it was given:
    // "gigaam-v3" selects the engine "gigaamV3" but is recorded with its hyphen.
    const struct {
        const char* model;
        Role role;
        quint64 memory;
        std::vector<std::pair<const char*, QJsonValue>> expected;
    } cases[] = {
        {"qwen3tts", Role::textToSpeech, 32 * gib,
         {{"speech.qwen.ttsMode", "studio"}, {"tts.engine", "qwen3tts"}, {"adaptiveSetup.preferredTTSModel", "qwen3tts"},
          {"adaptiveSetup.manualTTS", true}}},
        {"qwen3tts", Role::textToSpeech, 32 * gib - 1, {{"speech.qwen.ttsMode", "fast"}}},
        {"qwen3asr", Role::speechRecognition, 64 * gib,
         {{"speech.qwen.asrMode", "quality"}, {"transcribe.engine", "qwen3asr"}}},
        {"qwen3asr", Role::speechRecognition, 16 * gib, {{"speech.qwen.asrMode", "live"}}},
        {"gigaam-v3", Role::speechRecognition, 16 * gib,
         {{"transcribe.engine", "gigaamV3"}, {"adaptiveSetup.preferredASRModel", "gigaam-v3"}}},
        {"nemotron35", Role::speechRecognition, 16 * gib, {{"transcribe.engine", "nemotron35"}}},
        {"whisper-medium", Role::speechRecognition, 16 * gib,
         {{"transcribe.engine", "whisper"}, {"transcribe.whisperModel", "whisper-medium"}}},
        // Empty text changes no engine but is still recorded as the user's choice.
        {"", Role::speechRecognition, 16 * gib,
         {{"transcribe.engine", QJsonValue(QJsonValue::Undefined)}, {"adaptiveSetup.preferredASRModel", ""},
          {"adaptiveSetup.manualASR", true}}},
        {"", Role::textToSpeech, 16 * gib, {{"tts.engine", "system"}, {"adaptiveSetup.preferredTTSModel", ""}}},
        {"not-a-model", Role::languageModel, 16 * gib,
         {{"llm.builtinModel", QJsonValue(QJsonValue::Undefined)}, {"adaptiveSetup.preferredLLMModel", "not-a-model"},
          {"adaptiveSetup.manualLLM", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + rawValue(c.role).toStdString());
        SettingsFixture f;
        AppSettingsRoles roles;
        // The memory size is passed in through the roles, so the mode does not depend on the
        // machine that runs the test.
        roles.physicalMemoryBytes = c.memory;
        auto model = std::make_shared<test::FakeLanguageModelControl>();
        // Only ids starting with "gemma" count as built in. "not-a-model" is therefore refused as
        // the model to run, yet still recorded as the preference with its override.
        model->isBuiltin = [](const QString& id) { return id.startsWith(u"gemma"); };
        roles.languageModel = model;
        auto settings = f.start(roles);
        // Removed after start, so an engine found under this key afterwards was written by the
        // manual choice. The row with empty speech text relies on this: the key has to stay
        // absent.
        f.defaults.remove(QStringLiteral("transcribe.engine"));
        settings->applyManualModelChoice(QString::fromLatin1(c.model), c.role);
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(f.raw(QString::fromLatin1(key)), value) << key;
    }
}

TEST(AdaptiveSettings, ReturningARoleToThePlan)
{
    SettingsFixture f;
    auto model = std::make_shared<test::FakeLanguageModelControl>();
    model->isBuiltin = [](const QString&) { return true; };
    AppSettingsRoles roles;
    roles.languageModel = model;
    auto settings = f.start(roles);
    settings->applyManualModelChoice(QStringLiteral("gemma4-12b-4bit"), Role::languageModel);

    // Without a plan there is nothing to put in the model's place, so the role is released while
    // the engine goes on as it was. A later plan is then free to change it.
    settings->applyDecision(Role::languageModel, std::nullopt);
    EXPECT_FALSE(settings->adaptiveLLMManualOverride());
    EXPECT_EQ(settings->builtinLLMModelRaw(), u"gemma4-12b-4bit") << "no plan: only the override is lifted";

    // With a plan the role takes its value at once, in both the preference and the model in use:
    // "gemma4-12b-4bit" becomes "gemma4-e4b-4bit".
    settings->applyDecision(Role::languageModel, samplePlan());
    EXPECT_EQ(settings->adaptivePreferredLLMModelRaw(), u"gemma4-e4b-4bit");
    EXPECT_EQ(settings->builtinLLMModelRaw(), u"gemma4-e4b-4bit");

    settings->applyManualModelChoice(QStringLiteral("gigaamV3"), Role::speechRecognition);
    settings->applyDecision(Role::speechRecognition, samplePlan());
    EXPECT_EQ(settings->transcriptionEngineRaw(), u"whisper");
    EXPECT_EQ(settings->whisperModelRaw(), u"whisper-small");
    EXPECT_FALSE(settings->adaptiveASRManualOverride());
}

TEST(AdaptiveSettings, PreferringTheVerifiedQwenVoice)
{
    // The voice is switched only if the pack is verified and enabled, the user has not chosen a
    // voice by hand, and another engine is in use. Each later row breaks one of these conditions.
    // "Already chosen" gives false because the result reports a change, not whether Qwen is in
    // use.
    const struct {
        const char* name;
        bool verified;
        bool manual;
        const char* engine;
        bool packEnabled;
        bool result;
    } cases[] = {
        {"verified and wanted", true, false, "system", true, true},
        {"not verified", false, false, "system", true, false},
        {"chosen by hand", true, true, "system", true, false},
        {"already chosen", true, false, "qwen3tts", true, false},
        {"pack off", true, false, "supertonic", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        auto settings = f.start();
        // Keeps the stored voice from being adopted as a manual choice, so the override set on the
        // next line is the one that counts. The case after the loop leaves the version unset to
        // test that adoption.
        settings->setAdaptiveSetupSchemaVersion(7);
        settings->setAdaptiveTTSManualOverride(c.manual);
        settings->setTtsEngineRaw(QString::fromLatin1(c.engine));
        settings->setQwenSpeechPackEnabled(c.packEnabled);
        EXPECT_EQ(settings->preferVerifiedQwenVoice(c.verified), c.result);
        if (c.result) {
            EXPECT_EQ(settings->ttsEngineRaw(), u"qwen3tts");
            EXPECT_EQ(settings->adaptivePreferredTTSModelRaw(), u"qwen3tts");
        } else {
            EXPECT_EQ(settings->ttsEngineRaw(), QString::fromLatin1(c.engine));
        }
    }
    EXPECT_TRUE(test::loggedText().contains(QStringLiteral("Voice: Qwen3-TTS pack verified — Auto now prefers Qwen3-TTS.")));

    // An install that never ran the setup and has a voice engine stored: the
    // voice counts as chosen by hand first, so it stays.
    SettingsFixture f;
    f.defaults.setString(QStringLiteral("tts.engine"), QStringLiteral("system"));
    f.defaults.setBoolean(QStringLiteral("speech.qwen.enabled"), true);
    f.defaults.setBoolean(QStringLiteral("runtimeDependencies.migratedToBuiltIn.v1"), true);
    auto settings = f.start();
    // The pack is verified and enabled, so only the adoption can stop the switch. It has to happen
    // before the preference is judged; in the other order the user's "system" voice would be
    // replaced.
    EXPECT_FALSE(settings->preferVerifiedQwenVoice(true));
    EXPECT_TRUE(settings->adaptiveTTSManualOverride());
    EXPECT_EQ(settings->ttsEngineRaw(), u"system");
}

TEST(AdaptiveSettings, PlanPreferencesAndLegacyRoles)
{
    // The three ids stand for speech, language model and voice, in that order, and only the
    // language model is marked as manual. Applying the plan takes "whisper-small" for speech,
    // keeps "b", and drops "c" because the plan has no voice decision.
    AdaptivePreferenceSnapshot preferences{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                           {Role::languageModel}};
    AdaptiveSetupPlanSettings plan = samplePlan();
    plan.textToSpeechValue.reset();
    const AdaptivePreferenceSnapshot applied = plan.applyingPreferences(preferences);
    EXPECT_EQ(applied.preferredASRModelID, u"whisper-small");
    EXPECT_EQ(applied.preferredLLMModelID, u"b");
    EXPECT_EQ(applied.preferredTTSModelID, u"");
    EXPECT_EQ(applied.manualOverrideRoles, preferences.manualOverrideRoles);

    // Stored keys are mapped to the roles they prove a choice for. Keys that concern no role, such
    // as "ui.theme", are skipped, and "readaloud.engine" does not count as a choice of voice
    // engine.
    EXPECT_EQ(manualRolesFromLegacyDefaults({"transcribe.whisperModel", "tts.engine", "ui.theme"}),
              (AdaptiveModelRoles{Role::speechRecognition, Role::textToSpeech}));
    EXPECT_EQ(manualRolesFromLegacyDefaults({"llm.builtinModel"}), AdaptiveModelRoles{Role::languageModel});
    EXPECT_TRUE(manualRolesFromLegacyDefaults({"readaloud.engine"}).empty());
    EXPECT_EQ(adaptiveModelRoleFromRaw(QStringLiteral("textToSpeech")), Role::textToSpeech);
    // An unknown name gives an empty result, not a default role, so a mistyped or outdated stored
    // value cannot pass for a real one.
    EXPECT_FALSE(adaptiveModelRoleFromRaw(QStringLiteral("voice")));
}

} // namespace
} // namespace qm
