// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTestSupport.h"

#include "core/UILanguage.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranslateHotkeyMap.h"
#include "support/fakes/FakeVoiceControl.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::SettingsFixture;

// Plants raw values in an in-memory defaults store, starts the settings on it and reads the raw
// keys back, to pin down what the startup migrations rewrite, copy to a legacy key or leave alone.
// Most tests walk a table with a new SettingsFixture for each row, so no row sees the markers or
// values that another left behind. The keys must be in place before start(), because that call
// runs the migrations. Tests of once-only behaviour call start() again on the same fixture, whose
// defaults carry over. The undefined JSON value here stands for a key that is not stored, both as
// input and as expected result.
const QJsonValue absent(QJsonValue::Undefined);

// Writes nothing for an undefined value, so a table row can ask for a missing key. That is not the
// same as a stored false or an empty text, and several migrations below treat the two differently.
void store(InMemoryUserDefaults& defaults, const char* key, const QJsonValue& value)
{
    if (!value.isUndefined())
        defaults.setValue(QString::fromLatin1(key), value);
}

// A stored true survives the start when the notice flag is a real Boolean true. With the flag
// missing, false or of another type, it is turned to false.
TEST(SettingsMigrations, TelemetryStaysOffUntilItsNoticeWasShown)
{
    // In the last row neither key exists, and the start must not create telemetry.beta: a missing
    // key stays missing instead of becoming a stored false.
    const struct {
        QJsonValue noticeShown;
        QJsonValue beta;
        QJsonValue expectedBeta;
    } cases[] = {
        {absent, true, false},
        {false, true, false},
        {QStringLiteral("yes"), true, false}, // not a Boolean: not shown
        {true, true, true},
        {absent, false, false},
        {absent, absent, absent},
    };
    for (const auto& c : cases) {
        SettingsFixture f;
        store(f.defaults, "telemetry.noticeShown", c.noticeShown);
        store(f.defaults, "telemetry.beta", c.beta);
        f.start();
        EXPECT_EQ(f.raw("telemetry.beta"), c.expectedBeta);
    }
}

// What counts is whether history.keepDictations exists, not what it holds: true is written for an
// onboarded profile that lacks the key. A profile that has not finished onboarding gets no value
// at all.
TEST(SettingsMigrations, OnboardedUsersKeepTheirDictations)
{
    const struct {
        QJsonValue onboarded;
        QJsonValue keep;
        QJsonValue expected;
    } cases[] = {
        {true, absent, true},
        {true, false, false}, // stored false is a choice, not a missing key
        {false, absent, absent},
        {absent, absent, absent},
        {true, QStringLiteral("no"), QStringLiteral("no")}, // present, though unreadable
    };
    for (const auto& c : cases) {
        SettingsFixture f;
        store(f.defaults, "onboarding.done", c.onboarded);
        store(f.defaults, "history.keepDictations", c.keep);
        f.start();
        // The raw value is compared, type included, so the unreadable text "no" has to come back
        // as that same text and not as a Boolean.
        EXPECT_EQ(f.raw("history.keepDictations"), c.expected);
    }
}

// The snapshot is a dictionary of texts, and each value is read on its own. With diar "true" and
// count "2.5" the bad count is dropped and stays absent, yet the diarization flag is still
// written.
TEST(SettingsMigrations, AnInterruptedDubsSettingsComeBack)
{
    // A count is an optional sign and digits that fit a signed 64-bit integer: "+3" gives 3 and
    // "-7" gives -7, while "+", " 4", "2.5" and 9223372036854775808, one past the largest value,
    // give nothing. For diar, "1" gives true, and the other texts tried, "0" and "true", give
    // false. The smallest integer is written as -9223372036854775807LL - 1 because C++ has no
    // negative literals and 9223372036854775808 does not fit a long long.
    const struct {
        QJsonValue snapshot;
        QJsonValue engine;
        QJsonValue diarization;
        QJsonValue count;
        // Says whether the snapshot key is gone after the start. A dictionary of texts is used up
        // even when nothing in it could be read, as the empty one shows; a snapshot of the wrong
        // shape stays stored.
        bool removed;
    } cases[] = {
        {QJsonObject{{"engine", "gigaamV3"}, {"diar", "1"}, {"count", "+3"}}, "gigaamV3", true, qint64(3), true},
        {QJsonObject{{"diar", "true"}, {"count", "2.5"}}, absent, false, absent, true},
        {QJsonObject{{"diar", "0"}, {"count", "-7"}}, absent, false, qint64(-7), true},
        {QJsonObject{{"count", "99999999999999999999"}}, absent, absent, absent, true},
        {QJsonObject{{"count", "+"}}, absent, absent, absent, true},
        {QJsonObject{{"count", "-9223372036854775808"}}, absent, absent, qint64(-9223372036854775807LL - 1), true},
        {QJsonObject{{"count", "9223372036854775808"}}, absent, absent, absent, true},
        {QJsonObject{{"count", " 4"}}, absent, absent, absent, true},
        {QJsonObject{}, absent, absent, absent, true},
        // Not every value is text: left in place, nothing restored.
        {QJsonObject{{"engine", "gigaamV3"}, {"count", 3}}, absent, absent, absent, false},
        // Not a dictionary at all.
        {QJsonValue(QStringLiteral("engine=gigaamV3")), absent, absent, absent, false},
    };
    for (const auto& c : cases) {
        SettingsFixture f;
        f.defaults.setValue(QStringLiteral("dubbing.settingsSnapshot"), c.snapshot);
        f.start();
        // The snapshot is wrapped in an object because a QJsonDocument holds an object or an array
        // at its top, and one row has a bare text.
        SCOPED_TRACE(QJsonDocument(QJsonObject{{"s", c.snapshot}}).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(f.raw("transcribe.engine"), c.engine);
        EXPECT_EQ(f.raw("transcribe.diarization"), c.diarization);
        EXPECT_EQ(f.raw("diar.speakerCount"), c.count);
        EXPECT_EQ(f.defaults.contains(QStringLiteral("dubbing.settingsSnapshot")), !c.removed);
    }
    // The log is searched once after the loop, so this shows that a restore was reported, not
    // which row did it.
    EXPECT_TRUE(test::loggedText().contains(
        QStringLiteral("AppSettings: restored engine/diarization settings after an interrupted dub.")));
}

// Two steps share this key: seeding writes a default when the key is missing, and the repair
// replaces a map whose M and N both lead to English. Each step has its own marker, which is set
// even when the stored map was kept.
TEST(SettingsMigrations, TheTranslateMapIsSeededAndItsDuplicateEnglishRepairedOnce)
{
    // With "ui.language" absent the interface follows the system.
    const QString defaultMap = defaultTranslateHotkeyMapJSON(u"auto"_qs, UILanguage::systemLanguageCode());
    // The repair ignores case in the keys and in the language code, so {"m":"EN","N":"en"} becomes
    // the default map. An extra entry such as Q keeps the map from being replaced, and so does a
    // repaired marker that is already true. Text that does not parse, and a number, stay as
    // stored.
    const struct {
        QJsonValue stored;
        QJsonValue repairedMarker;
        QJsonValue expected;
    } cases[] = {
        {absent, absent, defaultMap},
        {QStringLiteral(R"({"m":"EN","N":"en"})"), absent, defaultMap},
        {QStringLiteral(R"({"M":"en","N":"en","Q":"fr"})"), absent, QStringLiteral(R"({"M":"en","N":"en","Q":"fr"})")},
        {QStringLiteral(R"({"M":"en","N":"en"})"), true, QStringLiteral(R"({"M":"en","N":"en"})")},
        {QStringLiteral("{broken"), absent, QStringLiteral("{broken")},
        {QStringLiteral(R"({"A":"de"})"), absent, QStringLiteral(R"({"A":"de"})")},
        {QStringLiteral("{}"), absent, QStringLiteral("{}")}, // the user emptied it: not seeded again
        {qint64(5), absent, qint64(5)},
    };
    for (const auto& c : cases) {
        SettingsFixture f;
        store(f.defaults, "dictation.translateMap", c.stored);
        store(f.defaults, "dictation.translateMap.repairedDuplicateEnglish.v1", c.repairedMarker);
        auto settings = f.start();
        EXPECT_EQ(f.raw("dictation.translateMap"), c.expected) << c.stored.toString().toStdString();
        EXPECT_EQ(f.raw("dictation.translateMap.seededDefault"), QJsonValue(true));
        EXPECT_EQ(f.raw("dictation.translateMap.repairedDuplicateEnglish.v1"), QJsonValue(true));
    }
}

// The stored list is compared with the earlier default as one exact text. On a match the new names
// go in front and the earlier words stay in the list; a list that differs in any way is kept
// unchanged.
TEST(SettingsMigrations, TheEarlierDefaultWakeWordsGainTheNewName)
{
    // A single capital letter is enough to miss the match: the row that starts with "Ostrel" keeps
    // its list and gains no new names.
    const QString earlier = QStringLiteral("ostrel,острел,ostril,острил");
    const struct {
        QJsonValue stored;
        QJsonValue expected;
    } cases[] = {
        {earlier, QStringLiteral("quillmarsh,quill marsh,квиллмарш,квилмарш,ostrel,острел,ostril,острил")},
        {QStringLiteral("Ostrel,острел,ostril,острил"), QStringLiteral("Ostrel,острел,ostril,острил")},
        {QStringLiteral("hey computer"), QStringLiteral("hey computer")},
        {absent, absent},
    };
    for (const auto& c : cases) {
        SettingsFixture f;
        store(f.defaults, "voiceTrigger.words", c.stored);
        f.start();
        EXPECT_EQ(f.raw("voiceTrigger.words"), c.expected);
    }
}

// The migration asks the voice role for the canonical name, so the role has to be handed to
// start(). The fake decides here which names are supported.
TEST(SettingsMigrations, AStoredPresetVoiceTakesItsCanonicalForm)
{
    auto voice = std::make_shared<test::FakeVoiceControl>();
    // Trims the name and ignores its case for serena, and turns every other name into Ryan: "
    // serena " gives Serena and Bob gives Ryan.
    voice->canonicalName = [](const QString& name) {
        return name.trimmed().compare(QLatin1String("serena"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Serena")
                                                                                           : QStringLiteral("Ryan");
    };
    AppSettingsRoles roles;
    roles.voice = voice;
    {
        SettingsFixture f;
        f.start(roles);
        // Checked before the loop, because the same fake serves the rows below and will have been
        // asked by then.
        EXPECT_TRUE(voice->askedNames.isEmpty()) << "an absent key is left alone";
    }
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {{" serena ", "Serena"}, {"Serena", "Serena"}, {"Bob", "Ryan"}};
    for (const auto& c : cases) {
        SettingsFixture f;
        f.defaults.setString(QStringLiteral("speech.qwen.voice"), QString::fromUtf8(c.stored));
        auto settings = f.start(roles);
        EXPECT_EQ(f.raw("speech.qwen.voice"), QJsonValue(QString::fromUtf8(c.expected)));
        // The getter is checked beside the raw key, so the running settings and the store have to
        // agree on the new name.
        EXPECT_EQ(settings->qwenVoiceName(), QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(test::loggedText().contains(QStringLiteral("Qwen TTS: migrated unsupported preset voice Bob to Ryan.")));
}

// A retired id is replaced in each of the keys that hold it, and the old id is kept under a legacy
// key, so the earlier choice can still be looked up. installCompleted goes back to false in the
// same start.
TEST(SettingsMigrations, RetiredBuiltinModelsAreReplacedAndRemembered)
{
    // The match is on the whole id. "gemma4-e4b" is the beginning of its own replacement
    // "gemma4-e4b-4bit", which must not count as retired; the end of this test checks that.
    const struct {
        const char* retired;
        const char* replacement;
    } table[] = {
        {"qwen3.5-2b-4bit", "gemma4-e2b-4bit"},     {"qwen3.5-4b-4bit", "gemma4-e4b-4bit"},
        {"qwen3.5-9b-4bit", "gemma4-12b-4bit"},     {"qwen3.5-9b-mlx-4bit", "gemma4-12b-4bit"},
        {"qwen3.8-27b-8bit", "qwen3.8-27b-4bit"},   {"gemma4-e4b", "gemma4-e4b-4bit"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.retired);
        SettingsFixture f;
        // A profile that was verified and set by hand, so later migrations keep out of the way.
        f.defaults.setInteger(QStringLiteral("adaptiveSetup.schemaVersion"), 7);
        f.defaults.setBoolean(QStringLiteral("adaptiveSetup.installCompleted"), true);
        f.defaults.setString(QStringLiteral("llm.builtinModel"), QString::fromLatin1(row.retired));
        f.defaults.setString(QStringLiteral("adaptiveSetup.preferredLLMModel"), QString::fromLatin1(row.retired));
        f.defaults.setString(QStringLiteral("translate.modelOverride"), QString::fromLatin1(row.retired));
        // Marks the runtime migration as done. It would otherwise remove translate.modelOverride,
        // as the test of the external runtimes shows, and the replacement in that key could not be
        // seen.
        f.defaults.setBoolean(QStringLiteral("runtimeDependencies.migratedToBuiltIn.v1"), true);
        f.start();
        const QJsonValue retired(QString::fromLatin1(row.retired));
        const QJsonValue replacement(QString::fromLatin1(row.replacement));
        EXPECT_EQ(f.raw("llm.builtinModel"), replacement);
        EXPECT_EQ(f.raw("legacy.llm.builtinModel"), retired);
        EXPECT_EQ(f.raw("legacy.adaptiveSetup.preferredLLMModel.retired"), retired);
        EXPECT_EQ(f.raw("translate.modelOverride"), replacement);
        EXPECT_EQ(f.raw("legacy.translate.modelOverride.retired"), retired);
        EXPECT_EQ(f.raw("adaptiveSetup.installCompleted"), QJsonValue(false));
        EXPECT_EQ(f.raw("adaptiveSetup.preferredLLMModel"), replacement);
    }

    // The counterpart with a current model id: nothing is replaced, so no legacy copy appears and
    // the finished install stays finished.
    SettingsFixture current;
    current.defaults.setBoolean(QStringLiteral("adaptiveSetup.installCompleted"), true);
    current.defaults.setInteger(QStringLiteral("adaptiveSetup.schemaVersion"), 7);
    current.defaults.setString(QStringLiteral("llm.builtinModel"), QStringLiteral("gemma4-e4b-4bit"));
    current.start();
    EXPECT_EQ(current.raw("adaptiveSetup.installCompleted"), QJsonValue(true));
    EXPECT_FALSE(current.defaults.contains(QStringLiteral("legacy.llm.builtinModel")));
}

// The legacy keys receive the old values, while the live keys get a managed engine or are removed.
// The marker then keeps the migration from running at later starts.
TEST(SettingsMigrations, ExternalRuntimesMoveToTheManagedEnginesOnce)
{
    SettingsFixture f;
    f.defaults.setString(QStringLiteral("engine.ollamaHost"), QStringLiteral("10.0.0.2:11434"));
    // This is already the built-in engine and is copied all the same: the legacy keys record the
    // old setup, not just the parts that change.
    f.defaults.setString(QStringLiteral("ask.engine"), QStringLiteral("builtin"));
    f.defaults.setString(QStringLiteral("translate.modelOverride"), QStringLiteral("llama3:8b"));
    f.defaults.setString(QStringLiteral("translate.dictationEngine"), QStringLiteral("ollama"));
    f.defaults.setString(QStringLiteral("transcribe.engine"), QStringLiteral("qwen3asr"));
    // The language decides what replaces qwen3asr. With "ru" it is gigaamV3; the next test covers
    // the other outcome, whisper.
    f.defaults.setString(QStringLiteral("language.choice"), QStringLiteral("ru"));
    f.defaults.setString(QStringLiteral("tts.engine"), QStringLiteral("qwen3tts"));
    f.defaults.setString(QStringLiteral("readaloud.engine"), QStringLiteral("qwen3tts"));
    f.defaults.setBoolean(QStringLiteral("speech.qwen.enabled"), true);
    f.defaults.setBoolean(QStringLiteral("speech.qwen.voiceCloneConsent"), true);
    f.defaults.setBoolean(QStringLiteral("adaptiveSetup.manualASR"), true);
    f.defaults.setBoolean(QStringLiteral("adaptiveSetup.manualTTS"), true);
    f.defaults.setString(QStringLiteral("adaptiveSetup.preferredTTSModel"), QStringLiteral("qwen3tts"));
    f.defaults.setBoolean(QStringLiteral("adaptiveSetup.installCompleted"), true);
    f.defaults.setInteger(QStringLiteral("adaptiveSetup.schemaVersion"), 7);
    f.start();

    // A missing key is not treated alike everywhere: engine.ollamaModel leaves no legacy copy,
    // while preferredASRModel is copied as an empty text and manualLLM as false. Among the live
    // keys translate.modelOverride is removed, and the others receive a value.
    const std::pair<const char*, QJsonValue> expected[] = {
        {"legacy.engine.ollamaHost", QStringLiteral("10.0.0.2:11434")},
        {"legacy.ask.engine", QStringLiteral("builtin")},
        {"legacy.engine.ollamaModel", absent}, // nothing stored
        {"legacy.translate.modelOverride", QStringLiteral("llama3:8b")},
        {"legacy.translate.dictationEngine", QStringLiteral("ollama")},
        {"legacy.transcribe.engine", QStringLiteral("qwen3asr")},
        {"legacy.tts.engine", QStringLiteral("qwen3tts")},
        {"legacy.readAloud.engine", QStringLiteral("qwen3tts")},
        {"legacy.speech.qwen.enabled", true},
        {"legacy.speech.qwen.voiceCloneConsent", true},
        {"legacy.adaptiveSetup.preferredASRModel", QString()},
        {"legacy.adaptiveSetup.preferredTTSModel", QStringLiteral("qwen3tts")},
        {"legacy.adaptiveSetup.manualASR", true},
        {"legacy.adaptiveSetup.manualLLM", false},
        {"legacy.adaptiveSetup.manualTTS", true},
        {"translate.modelOverride", absent},
        {"translate.dictationEngine", QStringLiteral("builtin")},
        {"transcribe.engine", QStringLiteral("gigaamV3")},
        {"adaptiveSetup.preferredASRModel", QStringLiteral("gigaamV3")},
        {"adaptiveSetup.manualASR", false},
        {"tts.engine", QStringLiteral("supertonic")},
        {"adaptiveSetup.preferredTTSModel", QStringLiteral("supertonic")},
        {"adaptiveSetup.manualTTS", false},
        {"readaloud.engine", QStringLiteral("system")},
        {"speech.qwen.enabled", false},
        {"speech.qwen.voiceCloneConsent", false},
        {"adaptiveSetup.installCompleted", false},
        {"runtimeDependencies.migratedToBuiltIn.v1", true},
    };
    // An undefined value and an empty text compare unequal, so this list tells a removed key from
    // a cleared one.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(f.raw(QString::fromLatin1(key)), value) << key;
    EXPECT_TRUE(test::loggedText().contains(QStringLiteral(
        "Migrated external runtime settings to Quillmarsh-managed local engines; legacy configuration preserved.")));

    // Once done, a later qwen3asr choice stays in force.
    f.defaults.setString(QStringLiteral("transcribe.engine"), QStringLiteral("qwen3asr"));
    // The first start turned this flag to false and replaced the qwen3asr engine. If both now
    // survive a start, the marker was respected.
    f.defaults.setBoolean(QStringLiteral("speech.qwen.enabled"), true);
    f.start();
    EXPECT_EQ(f.raw("transcribe.engine"), QJsonValue(QStringLiteral("qwen3asr")));
    EXPECT_EQ(f.raw("speech.qwen.enabled"), QJsonValue(true));
    EXPECT_EQ(f.raw("legacy.transcribe.engine"), QJsonValue(QStringLiteral("qwen3asr")));
}

// The language code is compared exactly: "ru" picks gigaamV3, while "RU", "en" and a missing key
// pick whisper.
TEST(SettingsMigrations, QwenRecognitionFallsBackByExactLanguageCode)
{
    const struct {
        QJsonValue language;
        const char* engine;
    } cases[] = {{QStringLiteral("ru"), "gigaamV3"}, {QStringLiteral("RU"), "whisper"}, {absent, "whisper"},
                 {QStringLiteral("en"), "whisper"}};
    for (const auto& c : cases) {
        SettingsFixture f;
        f.defaults.setString(QStringLiteral("transcribe.engine"), QStringLiteral("qwen3asr"));
        store(f.defaults, "language.choice", c.language);
        f.start();
        EXPECT_EQ(f.raw("transcribe.engine"), QJsonValue(QString::fromLatin1(c.engine)));
        // The preferred recogniser has to move together with the engine, so that both keys name
        // the same one.
        EXPECT_EQ(f.raw("adaptiveSetup.preferredASRModel"), QJsonValue(QString::fromLatin1(c.engine)));
    }
}

// Handles the assistant's engine and the external model name together: a leftover in either one is
// enough to count as a change and to reset the setup keys.
TEST(SettingsMigrations, TheAssistantAlwaysEndsOnTheBuiltinEngine)
{
    // The rejected engine is remembered exactly as stored, so " auto " keeps its spaces, while the
    // model is trimmed and " llama3:8b\n" is remembered as "llama3:8b". A model of blanks counts
    // as no model, but a blank engine still counts as a change.
    const struct {
        QJsonValue engine;
        QJsonValue model;
        QJsonValue rejectedEngine;
        QJsonValue rejectedModel;
        bool changed;
    } cases[] = {
        {QStringLiteral("ollama"), QStringLiteral(" llama3:8b\n"), QStringLiteral("ollama"), QStringLiteral("llama3:8b"), true},
        {QStringLiteral(" auto "), absent, QStringLiteral(" auto "), absent, true},
        {QStringLiteral("builtin"), QStringLiteral("mistral"), absent, QStringLiteral("mistral"), true},
        {QStringLiteral("  "), absent, absent, absent, true}, // blank engine: nothing to remember
        {QStringLiteral("builtin"), QStringLiteral(" \n"), absent, absent, false},
        {absent, absent, absent, absent, false},
    };
    for (const auto& c : cases) {
        SettingsFixture f;
        // Version 7 rules out the untouched-default migration, which writes some of the same keys.
        // The flags below start as true so that their reset to false can be seen.
        f.defaults.setInteger(QStringLiteral("adaptiveSetup.schemaVersion"), 7);
        f.defaults.setBoolean(QStringLiteral("adaptiveSetup.installCompleted"), true);
        f.defaults.setBoolean(QStringLiteral("adaptiveSetup.manualLLM"), true);
        f.defaults.setString(QStringLiteral("llm.builtinModel"), QStringLiteral("gemma4-12b-4bit"));
        store(f.defaults, "ask.engine", c.engine);
        store(f.defaults, "engine.ollamaModel", c.model);
        auto settings = f.start();
        SCOPED_TRACE(c.engine.toString().toStdString());
        // Read through the getter and not the raw key, because a profile that stores no engine
        // must report the built-in one too.
        EXPECT_EQ(settings->askEngineRaw(), u"builtin");
        EXPECT_EQ(f.raw("legacy.ask.engine.lastRejected"), c.rejectedEngine);
        EXPECT_EQ(f.raw("legacy.engine.ollamaModel.lastRejected"), c.rejectedModel);
        // A change empties the model key instead of removing it, and takes the preferred model
        // from llm.builtinModel, here gemma4-12b-4bit. Without a change the finished install must
        // stay finished.
        if (c.changed) {
            EXPECT_EQ(f.raw("engine.ollamaModel"), QJsonValue(QString()));
            EXPECT_EQ(f.raw("adaptiveSetup.preferredLLMModel"), QJsonValue(QStringLiteral("gemma4-12b-4bit")));
            EXPECT_EQ(f.raw("adaptiveSetup.manualLLM"), QJsonValue(false));
            EXPECT_EQ(f.raw("adaptiveSetup.installCompleted"), QJsonValue(false));
        } else {
            EXPECT_EQ(f.raw("adaptiveSetup.installCompleted"), QJsonValue(true));
        }
    }

    // Values that reappear are turned off again at the next start.
    SettingsFixture f;
    f.defaults.setString(QStringLiteral("ask.engine"), QStringLiteral("ollama"));
    f.start();
    f.defaults.setString(QStringLiteral("ask.engine"), QStringLiteral("claude"));
    f.defaults.setString(QStringLiteral("engine.ollamaModel"), QStringLiteral("qwen2"));
    f.start();
    EXPECT_EQ(f.raw("ask.engine"), QJsonValue(QStringLiteral("builtin")));
    // This key holds the latest rejected value: "claude" has taken the place of the "ollama" from
    // the first start.
    EXPECT_EQ(f.raw("legacy.ask.engine.lastRejected"), QJsonValue(QStringLiteral("claude")));
    EXPECT_EQ(f.raw("legacy.engine.ollamaModel.lastRejected"), QJsonValue(QStringLiteral("qwen2")));
}

// Release empties the preferred model and sets installCompleted to false. It needs a schema
// version that is missing or older than 7, no manual choice, no preferred model other than the
// built-in one, and "gemma4-e2b" actually stored as the built-in model.
TEST(SettingsMigrations, AnUntouchedLanguageModelDefaultIsReleased)
{
    // Each row that is not released breaks one condition: version 7, a manual choice, a different
    // preferred model, no stored built-in model, and another built-in model. A new condition needs
    // a row of its own here.
    const struct {
        QJsonValue schema;
        QJsonValue manual;
        QJsonValue preferred;
        QJsonValue builtin;
        bool released;
    } cases[] = {
        {absent, absent, absent, QStringLiteral("gemma4-e2b"), true},
        {qint64(6), false, QString(), QStringLiteral("gemma4-e2b"), true},
        {qint64(6), absent, QStringLiteral("gemma4-e2b"), QStringLiteral("gemma4-e2b"), true},
        {qint64(7), absent, absent, QStringLiteral("gemma4-e2b"), false},
        {qint64(6), true, absent, QStringLiteral("gemma4-e2b"), false},
        {qint64(6), absent, QStringLiteral("gemma4-e4b-4bit"), QStringLiteral("gemma4-e2b"), false},
        {qint64(6), absent, absent, absent, false}, // the current default does not count
        {qint64(6), absent, absent, QStringLiteral("gemma4-12b-4bit"), false},
    };
    for (const auto& c : cases) {
        SettingsFixture f;
        store(f.defaults, "adaptiveSetup.schemaVersion", c.schema);
        store(f.defaults, "adaptiveSetup.manualLLM", c.manual);
        store(f.defaults, "adaptiveSetup.preferredLLMModel", c.preferred);
        store(f.defaults, "llm.builtinModel", c.builtin);
        // Starts as true, since a release shows itself by turning this to false.
        f.defaults.setBoolean(QStringLiteral("adaptiveSetup.installCompleted"), true);
        f.start();
        SCOPED_TRACE(c.preferred.toString().toStdString() + " / " + c.builtin.toString().toStdString());
        EXPECT_EQ(f.raw("adaptiveSetup.installCompleted"), QJsonValue(!c.released));
        // A release stores an empty text even where the key was missing, as in the first row.
        // Without a release a missing key has to stay missing.
        if (c.released)
            EXPECT_EQ(f.raw("adaptiveSetup.preferredLLMModel"), QJsonValue(QString()));
        else
            EXPECT_EQ(f.raw("adaptiveSetup.preferredLLMModel"), c.preferred);
    }
}

// The mirror's switch and address are copied to legacy keys and the switch is turned off. The
// region becomes "automatic" even though the profile had "russia" stored.
TEST(SettingsMigrations, TheHubMirrorGivesWayToTheDownloadRegionOnce)
{
    SettingsFixture f;
    f.defaults.setBoolean(QStringLiteral("net.hfMirror"), true);
    f.defaults.setString(QStringLiteral("net.hfMirrorURL"), QStringLiteral("https://mirror.example"));
    f.defaults.setString(QStringLiteral("net.modelDownloadRegion"), QStringLiteral("russia"));
    f.start();
    EXPECT_EQ(f.raw("legacy.net.hfMirror"), QJsonValue(true));
    EXPECT_EQ(f.raw("legacy.net.hfMirrorURL"), QJsonValue(QStringLiteral("https://mirror.example")));
    EXPECT_EQ(f.raw("net.modelDownloadRegion"), QJsonValue(QStringLiteral("automatic")));
    EXPECT_EQ(f.raw("net.hfMirror"), QJsonValue(false));
    EXPECT_EQ(f.raw("regionalModels.migratedFromArbitraryMirror.v1"), QJsonValue(true));

    // Once only: a region chosen afterwards stays.
    f.defaults.setBoolean(QStringLiteral("net.hfMirror"), true);
    // With the mirror switched on again the profile looks as it did before the first start.
    // Without the marker this region would be set back to "automatic".
    f.defaults.setString(QStringLiteral("net.modelDownloadRegion"), QStringLiteral("global"));
    f.start();
    EXPECT_EQ(f.raw("net.modelDownloadRegion"), QJsonValue(QStringLiteral("global")));
    EXPECT_EQ(f.raw("legacy.net.hfMirror"), QJsonValue(true));
}

// A settings file of an old version that several migrations touch, in an
// order where each depends on the one before.
// The seeded map never translates dictation into the language it is dictated
// in: a Spanish reader does not get "N → español".
TEST(SettingsMigrations, TheSeededTranslateMapNeverTargetsTheDictatedLanguage)
{
    // The rows fit one rule: go through the interface language, en, es and ru, skip the dictated
    // language and repeats, and give the first two to M and N. Interface es with dictation de
    // gives es and en; ru with en gives ru and es. A missing or "auto" dictation language counts
    // as the interface language, so es alone gives en and ru.
    const struct {
        const char* uiLanguage;
        const char* dictationLanguage;
        const char* expected;
    } cases[] = {
        {"ru", nullptr, R"({"M":"en","N":"es"})"},
        {"es", nullptr, R"({"M":"en","N":"ru"})"},
        {"en", nullptr, R"({"M":"es","N":"ru"})"},
        {"es", "de", R"({"M":"es","N":"en"})"},
        {"ru", "en", R"({"M":"ru","N":"es"})"},
        {"es", "auto", R"({"M":"en","N":"ru"})"},
    };
    for (const auto& c : cases) {
        SettingsFixture f;
        f.defaults.setString(u"ui.language"_qs, QString::fromLatin1(c.uiLanguage));
        // A null pointer means that the key is not written at all, which is a different input from
        // a stored "auto".
        if (c.dictationLanguage)
            f.defaults.setString(u"dictation.language.choice"_qs, QString::fromLatin1(c.dictationLanguage));
        auto settings = f.start();
        EXPECT_EQ(f.raw("dictation.translateMap"), QJsonValue(QString::fromLatin1(c.expected)))
            << c.uiLanguage << " " << (c.dictationLanguage ? c.dictationLanguage : "-");
        // A reset stores the same map as the first start.
        settings->setTranslateHotkeyMapJSON(u"{}"_qs);
        // The map was emptied just before, so the check below cannot pass on the value seeded at
        // start: the reset has to write the map itself.
        settings->resetHotkeysToDefaults();
        EXPECT_EQ(settings->translateHotkeyMapJSON(), QString::fromLatin1(c.expected)) << c.uiLanguage;
    }
}

// Stores no markers and no schema version, so the once-only migrations still have their turn.
// transcribe.engine and the preferred language model are not stored either: what the order test
// finds in their place must come from an earlier migration, and storing them here would blind that
// test.
void storeOldVersionProfile(InMemoryUserDefaults& d)
{
    d.setBoolean(QStringLiteral("onboarding.done"), true);
    d.setBoolean(QStringLiteral("telemetry.beta"), true);
    d.setString(QStringLiteral("ask.engine"), QStringLiteral("ollama"));
    d.setString(QStringLiteral("engine.ollamaModel"), QStringLiteral("llama3"));
    d.setString(QStringLiteral("llm.builtinModel"), QStringLiteral("gemma4-e2b"));
    d.setString(QStringLiteral("dictation.translateMap"), QStringLiteral(R"({"M":"en","N":"en"})"));
    d.setString(QStringLiteral("voiceTrigger.words"), QStringLiteral("ostrel,острел,ostril,острил"));
    d.setBoolean(QStringLiteral("net.hfMirror"), true);
    d.setValue(QStringLiteral("dubbing.settingsSnapshot"), QJsonObject{{"engine", "gigaamV3"}, {"diar", "1"}});
}

// Reads keys in which one migration shows what an earlier one had done. Another order would leave
// other values, such as "builtin" in legacy.ask.engine.
TEST(SettingsMigrations, TheyRunInTheirOrder)
{
    SettingsFixture f;
    storeOldVersionProfile(f.defaults);
    f.start();
    // The runtime migration copied "ask.engine" before the ask-engine migration replaced it.
    EXPECT_EQ(f.raw("legacy.ask.engine"), QJsonValue(QStringLiteral("ollama")));
    // The same value as in the copy above: the runtime migration copied ask.engine without
    // changing it, so the ask-engine migration still found "ollama" to reject.
    EXPECT_EQ(f.raw("legacy.ask.engine.lastRejected"), QJsonValue(QStringLiteral("ollama")));
    // The ask-engine migration set the preferred model to "gemma4-e2b", which
    // the untouched-default migration that follows then released.
    EXPECT_EQ(f.raw("adaptiveSetup.preferredLLMModel"), QJsonValue(QString()));
    // The dub restore ran before the runtime migration copied the engine.
    EXPECT_EQ(f.raw("legacy.transcribe.engine"), QJsonValue(QStringLiteral("gigaamV3")));
    // The profile has no telemetry.noticeShown, so its stored true does not survive.
    EXPECT_EQ(f.raw("telemetry.beta"), QJsonValue(false));
    EXPECT_EQ(f.raw("history.keepDictations"), QJsonValue(true));
    // No ui.language is stored, so the repaired map depends on the system's language and the
    // expected text has to be computed.
    EXPECT_EQ(f.raw("dictation.translateMap"),
              QJsonValue(defaultTranslateHotkeyMapJSON(u"auto"_qs, UILanguage::systemLanguageCode())));
}

// Compares the whole store, so it also catches changes to keys that no other test reads. It runs
// with an empty store as well, where the first start still writes seeds and markers.
TEST(SettingsMigrations, ASecondStartChangesNothing)
{
    for (bool oldProfile : {false, true}) {
        SettingsFixture f;
        if (oldProfile)
            storeOldVersionProfile(f.defaults);
        f.start();
        // Taken after the first start, which is allowed to write. From here on a further start
        // must find nothing left to do.
        const auto first = f.defaults.snapshot();
        f.start();
        EXPECT_EQ(f.defaults.snapshot(), first) << oldProfile;
    }
}

} // namespace
} // namespace qm
