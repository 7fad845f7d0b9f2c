// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTestSupport.h"

#include "core/settings/SettingsKeys.h"
#include "core/types/TranslateHotkeyMap.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>
#include <QMetaProperty>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace qm {
namespace {

using test::SettingsFixture;

// One setting as the tests see it: the Qt property, the key it is stored under, the value read
// while the key is absent, and a second value to write. The two values must differ, or a write
// would have no visible effect and no change to signal. The names point to string literals, so
// copying a row is harmless.
struct SettingRow {
    const char* property;
    const char* key;
    QJsonValue defaultValue;
    QJsonValue otherValue;
};

// The interface, the library, transcription and export.
std::vector<SettingRow> interfaceAndTranscriptionRows()
{
    // The other value of a whole number is its default plus 12345678901, so 1000 becomes
    // 12345679901. That does not fit in 32 bits, and a property that narrowed the number would
    // fail the round trip. Texts contain the property's own name, so two properties that share a
    // key by mistake cannot pass for each other.
    return {
    {"uiLanguageRaw", "ui.language", QJsonValue(QStringLiteral("system")), QJsonValue(QStringLiteral("changed uiLanguageRaw"))},
    {"themeModeRaw", "ui.theme", QJsonValue(QStringLiteral("dark")), QJsonValue(QStringLiteral("changed themeModeRaw"))},
    {"developerMode", "ui.developerMode", QJsonValue(false), QJsonValue(true)},
    {"showModelNames", "ui.showModelNames", QJsonValue(false), QJsonValue(true)},
    {"tintMenuBarWhileRecording", "ui.tintMenuBarWhileRecording", QJsonValue(true), QJsonValue(false)},
    {"assistantRecentCollapsed", "ui.assistantRecentCollapsed", QJsonValue(false), QJsonValue(true)},
    {"historyRetentionDays", "history.retentionDays", QJsonValue(qint64(0)), QJsonValue(qint64(12345678901))},
    {"keepDictationsInHistory", "history.keepDictations", QJsonValue(false), QJsonValue(true)},
    {"didPurgeLegacyDictations", "history.didPurgeLegacyDictations", QJsonValue(false), QJsonValue(true)},
    {"betaTelemetryEnabled", "telemetry.beta", QJsonValue(false), QJsonValue(true)},
    {"betaNoticeShown", "telemetry.noticeShown", QJsonValue(false), QJsonValue(true)},
    {"diagnosticsUploadURL", "diagnostics.uploadURL", QJsonValue(QString()), QJsonValue(QStringLiteral("changed diagnosticsUploadURL"))},
    {"languageRaw", "language.choice", QJsonValue(QStringLiteral("auto")), QJsonValue(QStringLiteral("changed languageRaw"))},
    {"transcriptionEngineRaw", "transcribe.engine", QJsonValue(QStringLiteral("whisper")), QJsonValue(QStringLiteral("changed transcriptionEngineRaw"))},
    {"whisperModelRaw", "transcribe.whisperModel", QJsonValue(QStringLiteral("openai_whisper-large-v3-v20240930_turbo_632MB")), QJsonValue(QStringLiteral("changed whisperModelRaw"))},
    {"gigaAMMultilingualModeRaw", "transcribe.gigaamMultilingualMode", QJsonValue(QString()), QJsonValue(QStringLiteral("changed gigaAMMultilingualModeRaw"))},
    {"customVocabulary", "transcribe.vocabulary", QJsonValue(QString()), QJsonValue(QStringLiteral("changed customVocabulary"))},
    {"autoRouteRussianToGigaAM", "transcribe.autoRouteRussian", QJsonValue(true), QJsonValue(false)},
    {"fastSpeechEngine", "engine.fastSpeech", QJsonValue(false), QJsonValue(true)},
    {"enableDiarization", "transcribe.diarization", QJsonValue(false), QJsonValue(true)},
    {"diarSpeakerCount", "diar.speakerCount", QJsonValue(qint64(0)), QJsonValue(qint64(12345678901))},
    {"diarMaxQuality", "diar.maxQuality", QJsonValue(true), QJsonValue(false)},
    {"diarMethod", "diar.method", QJsonValue(QStringLiteral("offlineDia")), QJsonValue(QStringLiteral("changed diarMethod"))},
    {"autoExportSRT", "export.autoSRT", QJsonValue(false), QJsonValue(true)},
    {"autoExportTXT", "export.autoTXT", QJsonValue(false), QJsonValue(true)},
    {"autoExportFolderPath", "export.autoFolderPath", QJsonValue(QString()), QJsonValue(QStringLiteral("changed autoExportFolderPath"))},
    {"downloadComments", "download.comments", QJsonValue(true), QJsonValue(false)},
    {"commentsCap", "download.commentsCap", QJsonValue(qint64(1000)), QJsonValue(qint64(12345679901))},
    {"watchedFolderPath", "watched.folderPath", QJsonValue(QString()), QJsonValue(QStringLiteral("changed watchedFolderPath"))},
    {"watchedFolderEnabled", "watched.enabled", QJsonValue(false), QJsonValue(true)},
    };
}

// Hotkeys, dictation, Listen mode, sources and the assistant.
std::vector<SettingRow> dictationAndAssistantRows()
{
    // Several texts written here are not usable values, such as a hotkey map that is not JSON or
    // an engine that does not exist. That is intended: these raw properties must store and return
    // the text unchanged, and judging it is left to the code that interprets it.
    return {
    {"hotkeyModifierRaw", "hotkey.modifier", QJsonValue(QStringLiteral("rightCommand")), QJsonValue(QStringLiteral("changed hotkeyModifierRaw"))},
    {"dictationLanguageRaw", "dictation.language.choice", QJsonValue(QStringLiteral("auto")), QJsonValue(QStringLiteral("changed dictationLanguageRaw"))},
    {"removeFillers", "cleanup.fillers", QJsonValue(true), QJsonValue(false)},
    {"fixPunctuation", "cleanup.punctuation", QJsonValue(true), QJsonValue(false)},
    {"capitalizeSentences", "cleanup.capitalize", QJsonValue(true), QJsonValue(false)},
    {"normaliseNumbers", "dictation.normaliseNumbers", QJsonValue(true), QJsonValue(false)},
    {"enableVoiceCommands", "dictation.voiceCommands", QJsonValue(true), QJsonValue(false)},
    {"contextAwareStyle", "dictation.contextAware", QJsonValue(true), QJsonValue(false)},
    {"enableLLMCleanup", "dictation.llmCleanup", QJsonValue(false), QJsonValue(true)},
    {"translateHotkeyMapJSON", "dictation.translateMap", QJsonValue(QStringLiteral("{}")), QJsonValue(QStringLiteral("changed translateHotkeyMapJSON"))},
    {"dictationTranslateEngineRaw", "translate.dictationEngine", QJsonValue(QStringLiteral("apple")), QJsonValue(QStringLiteral("changed dictationTranslateEngineRaw"))},
    {"soundOnFinish", "dictation.soundOnFinish", QJsonValue(false), QJsonValue(true)},
    {"showCursorHUD", "dictation.showCursorHud", QJsonValue(true), QJsonValue(false)},
    {"showFloatingRecorder", "dictation.showFloatingRecorder", QJsonValue(false), QJsonValue(true)},
    {"microphoneUID", "microphone.uid", QJsonValue(QString()), QJsonValue(QStringLiteral("changed microphoneUID"))},
    {"listenHotkeyKey", "hotkey.listen.key", QJsonValue(qint64(37)), QJsonValue(qint64(12345678938))},
    {"listenHotkeyMods", "hotkey.listen.mods", QJsonValue(qint64(7)), QJsonValue(qint64(12345678908))},
    {"askHotkeyKey", "hotkey.ask.key", QJsonValue(qint64(49)), QJsonValue(qint64(12345678950))},
    {"askHotkeyMods", "hotkey.ask.mods", QJsonValue(qint64(7)), QJsonValue(qint64(12345678908))},
    {"captionsHotkeyKey", "hotkey.captions.key", QJsonValue(qint64(8)), QJsonValue(qint64(12345678909))},
    {"captionsHotkeyMods", "hotkey.captions.mods", QJsonValue(qint64(7)), QJsonValue(qint64(12345678908))},
    {"voiceTriggerEnabled", "voiceTrigger.enabled", QJsonValue(false), QJsonValue(true)},
    {"voiceTriggerWordsRaw", "voiceTrigger.words", QJsonValue(QStringLiteral("quillmarsh,quill marsh,квиллмарш,квилмарш,ostrel,острел")), QJsonValue(QStringLiteral("changed voiceTriggerWordsRaw"))},
    {"listenCaptureMic", "listen.captureMic", QJsonValue(false), QJsonValue(true)},
    {"listenCaptureSystem", "listen.captureSystem", QJsonValue(true), QJsonValue(false)},
    {"listenUseLibrary", "listen.useLibrary", QJsonValue(true), QJsonValue(false)},
    {"sourceAutoDetectBrowser", "source.autoDetectBrowser", QJsonValue(false), QJsonValue(true)},
    {"trackBrowserTabs", "sources.trackBrowser", QJsonValue(false), QJsonValue(true)},
    {"allowWebSearch", "web.allowSearch", QJsonValue(false), QJsonValue(true)},
    {"deepSearchURL", "deepsearch.url", QJsonValue(QStringLiteral("http://127.0.0.1:8099")), QJsonValue(QStringLiteral("changed deepSearchURL"))},
    {"assistantEnabled", "assistant.enabled", QJsonValue(true), QJsonValue(false)},
    {"askEngineRaw", "ask.engine", QJsonValue(QStringLiteral("builtin")), QJsonValue(QStringLiteral("changed askEngineRaw"))},
    {"builtinLLMModelRaw", "llm.builtinModel", QJsonValue(QStringLiteral("gemma4-e2b-4bit")), QJsonValue(QStringLiteral("changed builtinLLMModelRaw"))},
    {"llmIdleUnloadMinutes", "llm.idleUnloadMinutes", QJsonValue(qint64(10)), QJsonValue(qint64(12345678911))},
    {"assistantAutonomyRaw", "assistant.autonomy", QJsonValue(QStringLiteral("plan")), QJsonValue(QStringLiteral("changed assistantAutonomyRaw"))},
    {"assistantThinking", "assistant.thinking", QJsonValue(false), QJsonValue(true)},
    {"speakAskAnswers", "ask.speakAnswers", QJsonValue(true), QJsonValue(false)},
    {"ollamaHost", "engine.ollamaHost", QJsonValue(QStringLiteral("localhost:11434")), QJsonValue(QStringLiteral("changed ollamaHost"))},
    {"ollamaModelRaw", "engine.ollamaModel", QJsonValue(QString()), QJsonValue(QStringLiteral("changed ollamaModelRaw"))},
    };
}

// Translation, speech, downloads, the adaptive setup and the phone link.
std::vector<SettingRow> translationSpeechAndSetupRows()
{
    // supertonicSpeed is the only row of the whole table with fractional numbers, 1.05 and 2.5.
    // The helpers variantOf() and wrongTypeFor() treat fractions separately because of it.
    return {
    {"bookContextChain", "translate.bookContext", QJsonValue(true), QJsonValue(false)},
    {"specializedTranslationModelRaw", "translate.specializedModel", QJsonValue(QStringLiteral("off")), QJsonValue(QStringLiteral("changed specializedTranslationModelRaw"))},
    {"translateGemmaTermsAcceptedVersion", "translate.translategemma.termsAcceptedVersion", QJsonValue(QString()), QJsonValue(QStringLiteral("changed translateGemmaTermsAcceptedVersion"))},
    {"preserveCodeSwitching", "translate.preserveCodeSwitching", QJsonValue(true), QJsonValue(false)},
    {"preserveOriginalFormat", "translate.preserveOriginalFormat", QJsonValue(true), QJsonValue(false)},
    {"translateModelOverride", "translate.modelOverride", QJsonValue(QString()), QJsonValue(QStringLiteral("changed translateModelOverride"))},
    {"translateWorkspaceModeRaw", "translate.workspaceMode", QJsonValue(QStringLiteral("text")), QJsonValue(QStringLiteral("changed translateWorkspaceModeRaw"))},
    {"translateThinking", "translate.thinking", QJsonValue(false), QJsonValue(true)},
    {"translateStyleRaw", "translate.style", QJsonValue(QStringLiteral("natural")), QJsonValue(QStringLiteral("changed translateStyleRaw"))},
    {"ttsEngineRaw", "tts.engine", QJsonValue(QStringLiteral("system")), QJsonValue(QStringLiteral("changed ttsEngineRaw"))},
    {"readAloudEngineRaw", "readaloud.engine", QJsonValue(QStringLiteral("system")), QJsonValue(QStringLiteral("changed readAloudEngineRaw"))},
    {"supertonicLang", "tts.supertonic.lang", QJsonValue(QStringLiteral("auto")), QJsonValue(QStringLiteral("changed supertonicLang"))},
    {"supertonicGender", "tts.supertonic.gender", QJsonValue(QStringLiteral("F")), QJsonValue(QStringLiteral("changed supertonicGender"))},
    {"supertonicVoiceIndex", "tts.supertonic.voice", QJsonValue(qint64(1)), QJsonValue(qint64(12345678902))},
    {"supertonicSpeed", "tts.supertonic.speed", QJsonValue(1.05), QJsonValue(2.5)},
    {"supertonicSteps", "tts.supertonic.steps", QJsonValue(qint64(8)), QJsonValue(qint64(12345678909))},
    {"supertonicTermsAcceptedVersion", "tts.supertonic.termsAcceptedVersion", QJsonValue(QString()), QJsonValue(QStringLiteral("changed supertonicTermsAcceptedVersion"))},
    {"qwenSpeechPackEnabled", "speech.qwen.enabled", QJsonValue(false), QJsonValue(true)},
    {"qwenAudioServerURLRaw", "speech.qwen.serverURL", QJsonValue(QStringLiteral("http://127.0.0.1:8765")), QJsonValue(QStringLiteral("changed qwenAudioServerURLRaw"))},
    {"qwenASRModeRaw", "speech.qwen.asrMode", QJsonValue(QStringLiteral("live")), QJsonValue(QStringLiteral("changed qwenASRModeRaw"))},
    {"qwenTTSModeRaw", "speech.qwen.ttsMode", QJsonValue(QStringLiteral("fast")), QJsonValue(QStringLiteral("changed qwenTTSModeRaw"))},
    {"qwenTTSVoiceRaw", "speech.qwen.voice", QJsonValue(QStringLiteral("Ryan")), QJsonValue(QStringLiteral("changed qwenTTSVoiceRaw"))},
    {"qwenVoiceCloneConsent", "speech.qwen.voiceCloneConsent", QJsonValue(false), QJsonValue(true)},
    {"modelDownloadRegionRaw", "net.modelDownloadRegion", QJsonValue(QStringLiteral("automatic")), QJsonValue(QStringLiteral("changed modelDownloadRegionRaw"))},
    {"useHFMirror", "net.hfMirror", QJsonValue(false), QJsonValue(true)},
    {"hfMirrorURL", "net.hfMirrorURL", QJsonValue(QStringLiteral("https://hf-mirror.com")), QJsonValue(QStringLiteral("changed hfMirrorURL"))},
    {"adaptiveSetupSchemaVersion", "adaptiveSetup.schemaVersion", QJsonValue(qint64(0)), QJsonValue(qint64(12345678901))},
    {"adaptiveSetupInstallCompleted", "adaptiveSetup.installCompleted", QJsonValue(false), QJsonValue(true)},
    {"adaptiveSetupHardwareFingerprint", "adaptiveSetup.hardwareFingerprint", QJsonValue(QString()), QJsonValue(QStringLiteral("changed adaptiveSetupHardwareFingerprint"))},
    {"adaptiveSetupTierRaw", "adaptiveSetup.tier", QJsonValue(QString()), QJsonValue(QStringLiteral("changed adaptiveSetupTierRaw"))},
    {"adaptiveContextTokens", "adaptiveSetup.contextTokens", QJsonValue(qint64(0)), QJsonValue(qint64(12345678901))},
    {"adaptivePreferredASRModelRaw", "adaptiveSetup.preferredASRModel", QJsonValue(QString()), QJsonValue(QStringLiteral("changed adaptivePreferredASRModelRaw"))},
    {"adaptivePreferredLLMModelRaw", "adaptiveSetup.preferredLLMModel", QJsonValue(QString()), QJsonValue(QStringLiteral("changed adaptivePreferredLLMModelRaw"))},
    {"adaptivePreferredTTSModelRaw", "adaptiveSetup.preferredTTSModel", QJsonValue(QString()), QJsonValue(QStringLiteral("changed adaptivePreferredTTSModelRaw"))},
    {"adaptiveASRManualOverride", "adaptiveSetup.manualASR", QJsonValue(false), QJsonValue(true)},
    {"adaptiveLLMManualOverride", "adaptiveSetup.manualLLM", QJsonValue(false), QJsonValue(true)},
    {"adaptiveTTSManualOverride", "adaptiveSetup.manualTTS", QJsonValue(false), QJsonValue(true)},
    {"dubbingEngineDirectory", "dubbing.engineDir", QJsonValue(QString()), QJsonValue(QStringLiteral("changed dubbingEngineDirectory"))},
    {"phoneLinkEnabled", "phoneLink.enabled", QJsonValue(false), QJsonValue(true)},
    {"phoneLinkProcessingPaused", "phoneLink.processingPaused", QJsonValue(false), QJsonValue(true)},
    };
}

// Every user setting: its property, its key, its default and another value.
const std::vector<SettingRow>& settingRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid in all tests. A new setting goes into one of the three lists; the tests do not depend
    // on its position.
    static const std::vector<SettingRow> rows = [] {
        std::vector<SettingRow> all = interfaceAndTranscriptionRows();
        for (const auto& part : {dictationAndAssistantRows(), translationSpeechAndSetupRows()})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }();
    return rows;
}

// Gives QMetaProperty::write() a value of a fitting type. 2.5 differs from its floor 2 and is
// passed as a double; 12345678901 equals its floor and goes through toVariant() with strings and
// booleans.
QVariant variantOf(const QJsonValue& value)
{
    if (value.isDouble() && value.toDouble() != std::floor(value.toDouble()))
        return value.toDouble();
    return value.toVariant();
}

// Compares the type as well as the value for strings and booleans, because QVariant converts
// freely: a boolean true would also read as the text "true". Numbers are compared as doubles
// without a type check, which is exact for the table since its numbers are far below 2^53.
bool sameValue(const QVariant& read, const QJsonValue& expected)
{
    if (expected.isString())
        return read.toString() == expected.toString() && read.typeId() == QMetaType::QString;
    if (expected.isBool())
        return read.typeId() == QMetaType::Bool && read.toBool() == expected.toBool();
    return read.toDouble() == expected.toDouble();
}

// A value of a type the property cannot read as its own.
QJsonValue wrongTypeFor(const QJsonValue& value)
{
    // The replacements are chosen to tempt a lenient conversion. A boolean key gets the text
    // "true", which QVariant would turn into true, and a whole number such as 10 is replaced by
    // 1.5, which rounding or truncation would accept.
    if (value.isString())
        return QJsonValue(true);
    if (value.isBool())
        return QJsonValue(QStringLiteral("true"));
    if (value.toDouble() == std::floor(value.toDouble()) && value.toDouble() != 1.05)
        return QJsonValue(1.5); // an integer key holding a fraction
    // Reached by 1.05, whose floor is 1. A fraction would be a valid value for such a key, so the
    // wrong type has to be a text, here one that could be parsed as a number.
    return QJsonValue(QStringLiteral("1.0"));
}

// An unknown name gives index -1, which is reported as a failure with the name. EXPECT is used
// because ASSERT cannot leave a function that returns a value; the caller then goes on with an
// invalid property.
QMetaProperty propertyNamed(const QObject& object, const char* name)
{
    const int index = object.metaObject()->indexOfProperty(name);
    EXPECT_GE(index, 0) << name;
    return object.metaObject()->property(index);
}

TEST(AppSettings, TheTableCoversEverySettingOnce)
{
    // Ties the table to the constant in SettingsKeys, so a setting added there without a row fails
    // here instead of going untested. The sets below add the second half: a key or property listed
    // twice would make its set smaller than the table.
    ASSERT_EQ(settingRows().size(), std::size_t(SettingsKeys::settingCount));
    QSet<QString> keys;
    QSet<QString> properties;
    for (const SettingRow& row : settingRows()) {
        keys.insert(QString::fromLatin1(row.key));
        properties.insert(QString::fromLatin1(row.property));
    }
    EXPECT_EQ(keys.size(), SettingsKeys::settingCount);
    EXPECT_EQ(properties.size(), SettingsKeys::settingCount);

    // Every writable property of the store besides the two secrets is a setting of the table.
    SettingsFixture f;
    auto settings = f.start();
    const QMetaObject* meta = settings->metaObject();
    int writable = 0;
    // Starting at propertyOffset() leaves out inherited properties such as objectName of QObject,
    // which is writable but no setting.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (!p.isWritable())
            continue;
        ++writable;
        const QString name = QString::fromLatin1(p.name());
        if (name != u"braveSearchAPIKey" && name != u"deepSearchAPIKey") {
            EXPECT_TRUE(properties.contains(name)) << p.name();
        }
        // Applies to the two secrets as well, unlike the check against the table.
        EXPECT_TRUE(p.hasNotifySignal()) << p.name();
    }
    // Together with the lookup above this works in both directions. Each writable property other
    // than the secrets is in the table, and their number equals the table's, so no row can name a
    // property that is missing or read-only.
    EXPECT_EQ(writable, SettingsKeys::settingCount + 2);
}

TEST(AppSettings, EveryPropertyReadsItsDefaultWritesItsKeyAndSignals)
{
    SettingsFixture f;
    auto settings = f.start();
    for (const SettingRow& row : settingRows()) {
        SCOPED_TRACE(row.property);
        const QString key = QString::fromLatin1(row.key);
        f.defaults.remove(key); // migrations may have stored some defaults
        const QMetaProperty property = propertyNamed(*settings, row.property);
        EXPECT_TRUE(sameValue(property.read(settings.get()), row.defaultValue));
        // A stored default would look like a choice made by the user and would hide a later change
        // of the default.
        EXPECT_FALSE(f.defaults.contains(key)) << "reading must not write the default";

        // The spies are created after the key was removed, so that change is not counted. They
        // belong to this row only, and the next row starts again from zero.
        QSignalSpy propertySignal(settings.get(), property.notifySignal());
        QSignalSpy storeSignal(settings.get(), &AppSettings::objectWillChange);
        EXPECT_TRUE(property.write(settings.get(), variantOf(row.otherValue)));
        EXPECT_EQ(f.raw(key), row.otherValue);
        EXPECT_TRUE(sameValue(property.read(settings.get()), row.otherValue));
        // Exactly one signal for the property itself: a setter that signalled in addition to the
        // store's reaction to the key would give two. objectWillChange is only given a lower
        // limit.
        EXPECT_EQ(propertySignal.count(), 1);
        EXPECT_GE(storeSignal.count(), 1);
    }
}

TEST(AppSettings, ValuesOfAnotherTypeReadAsTheDefaultAndStayStored)
{
    SettingsFixture f;
    auto settings = f.start();
    for (const SettingRow& row : settingRows()) {
        SCOPED_TRACE(row.property);
        const QString key = QString::fromLatin1(row.key);
        const QJsonValue wrong = wrongTypeFor(row.defaultValue);
        // Writes past the property, as a damaged or foreign settings file could. For
        // history.retentionDays this stores 1.5; the property must then read 0, its default, and
        // the key must still hold 1.5 afterwards.
        f.defaults.setValue(key, wrong);
        EXPECT_TRUE(sameValue(propertyNamed(*settings, row.property).read(settings.get()), row.defaultValue));
        EXPECT_EQ(f.raw(key), wrong) << "nothing is repaired on read";
    }
}

TEST(AppSettings, NumbersReadExactlyByType)
{
    SettingsFixture f;
    auto settings = f.start();
    f.defaults.setValue(QStringLiteral("tts.supertonic.speed"), QJsonValue(qint64(2)));
    EXPECT_EQ(settings->supertonicSpeed(), 2.0); // a whole number is a valid double
    // This is 2^53 + 1, the first whole number a double cannot hold. A detour through double
    // anywhere between the key and the getter would return 9007199254740992.
    f.defaults.setValue(QStringLiteral("history.retentionDays"), QJsonValue(qint64(9007199254740993)));
    EXPECT_EQ(settings->historyRetentionDays(), qint64(9007199254740993)); // 64-bit exact
    // A text that looks like a number is not parsed: the result is the default 0, not 3.
    f.defaults.setValue(QStringLiteral("diar.speakerCount"), QJsonValue(QStringLiteral("3")));
    EXPECT_EQ(settings->diarSpeakerCount(), 0);
}

TEST(AppSettings, KeysWrittenByOtherCodeAreSeenAndSignalled)
{
    SettingsFixture f;
    auto settings = f.start();
    // Besides the raw property of a key, two values derived from keys are watched. They have
    // signals of their own, which must follow when the underlying key changes.
    QSignalSpy theme(settings.get(), &AppSettings::themeModeRawChanged);
    QSignalSpy voiceID(settings.get(), &AppSettings::supertonicVoiceIDChanged);
    QSignalSpy words(settings.get(), &AppSettings::voiceTriggerWordsChanged);

    f.defaults.setString(QStringLiteral("ui.theme"), QStringLiteral("light"));
    // Only the gender is written. The index is absent and reads as 1, so the derived name becomes
    // M1.
    f.defaults.setString(QStringLiteral("tts.supertonic.gender"), QStringLiteral("M"));
    f.defaults.setString(QStringLiteral("voiceTrigger.words"), QStringLiteral("hey"));
    EXPECT_EQ(settings->themeModeRaw(), u"light");
    EXPECT_EQ(settings->supertonicVoiceID(), u"M1");
    EXPECT_EQ(theme.count(), 1);
    EXPECT_EQ(voiceID.count(), 1);
    EXPECT_EQ(words.count(), 1);

    // Removing a key is a change too: the property falls back to dark and signals a second time.
    f.defaults.remove(QStringLiteral("ui.theme"));
    EXPECT_EQ(settings->themeModeRaw(), u"dark");
    EXPECT_EQ(theme.count(), 2);
}

TEST(AppSettings, AWriteOnAnotherThreadSignalsOnTheMainThread)
{
    SettingsFixture f;
    auto settings = f.start();
    // Stays null until the handler runs, which separates a signal that has not arrived yet from
    // one that arrived on the wrong thread.
    QThread* signalledOn = nullptr;
    // The store is passed as the context object, so Qt runs the handler on the thread the store
    // lives on and not on the writing thread.
    QObject::connect(settings.get(), &AppSettings::showModelNamesChanged, settings.get(),
                     [&] { signalledOn = QThread::currentThread(); });
    // join() ends the writer before the checks, so they see the finished write. The main thread
    // has not handled events since, and therefore the handler cannot have run yet.
    std::thread([&] { settings->setShowModelNames(true); }).join();
    EXPECT_TRUE(settings->showModelNames()); // the write itself is immediate
    EXPECT_EQ(signalledOn, nullptr);
    // Delivers what the writer left in the queue of the main thread.
    test::drainMainThread();
    EXPECT_EQ(signalledOn, QCoreApplication::instance()->thread());
}

TEST(AppSettings, AFirstStartStoresOnlyWhatTheMigrationsWrite)
{
    SettingsFixture f;
    // The store starts on defaults the test has not touched, so each key found below was put there
    // by start().
    auto settings = f.start();
    QStringList keys = f.defaults.keys();
    keys.sort();
    // The full list is compared, so a migration that stores one key more or one key less fails
    // here. Changing a migration means changing this list with it.
    QStringList expected{
        "dictation.translateMap",
        "dictation.translateMap.repairedDuplicateEnglish.v1",
        "dictation.translateMap.seededDefault",
        "legacy.adaptiveSetup.manualASR",
        "legacy.adaptiveSetup.manualLLM",
        "legacy.adaptiveSetup.manualTTS",
        "legacy.adaptiveSetup.preferredASRModel",
        "legacy.adaptiveSetup.preferredLLMModel",
        "legacy.adaptiveSetup.preferredTTSModel",
        "legacy.net.hfMirror",
        "legacy.net.hfMirrorURL",
        "legacy.readAloud.engine",
        "legacy.speech.qwen.enabled",
        "legacy.speech.qwen.voiceCloneConsent",
        "legacy.transcribe.engine",
        "legacy.translate.dictationEngine",
        "legacy.tts.engine",
        "net.hfMirror",
        "regionalModels.migratedFromArbitraryMirror.v1",
        "runtimeDependencies.migratedToBuiltIn.v1",
        "speech.qwen.enabled",
        "speech.qwen.voiceCloneConsent",
    };
    // Both lists are sorted, so neither the order of keys() nor the order written above matters.
    expected.sort();
    EXPECT_EQ(keys, expected);
    // Without a stored key this property reads {}, so the encoded default map can only come from
    // the seeding at start.
    EXPECT_EQ(settings->translateHotkeyMapJSON(), encodeTranslateHotkeyMap(settings->defaultTranslateMap()));
    // The legacy copies record the value in effect at the start. transcribe.engine itself is not
    // among the stored keys, so whisper comes from its default; the mirror address on the next
    // line is likewise a default.
    EXPECT_EQ(f.raw("legacy.transcribe.engine"), QJsonValue(QStringLiteral("whisper")));
    EXPECT_EQ(f.raw("legacy.net.hfMirrorURL"), QJsonValue(settings->hfMirrorURL()));
    EXPECT_EQ(f.raw("speech.qwen.enabled"), QJsonValue(false));
    // Starting with empty settings must not touch the keychain by writing to it.
    EXPECT_EQ(f.keychain.writeCount(), 0);
}

TEST(AppSettings, SupertonicVoiceID)
{
    // The name is M or F followed by the index limited to 1 to 5. Index 0 and -4 become 1, 9
    // becomes 5, and a gender other than the exact M counts as F, so X with 5 gives F5. An
    // undefined value means that the key is left out, which gives F1 from the defaults.
    const struct {
        QJsonValue gender;
        QJsonValue index;
        const char16_t* id;
    } cases[] = {
        {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Undefined), u"F1"},
        {QStringLiteral("M"), qint64(3), u"M3"},
        {QStringLiteral("m"), qint64(1), u"F1"}, // only the exact "M" selects the male voices
        {QStringLiteral("M "), qint64(2), u"F2"},
        {QStringLiteral("F"), qint64(0), u"F1"},
        {QStringLiteral("M"), qint64(9), u"M5"},
        {QStringLiteral("M"), qint64(-4), u"M1"},
        {QStringLiteral("X"), qint64(5), u"F5"},
    };
    for (const auto& c : cases) {
        SettingsFixture f;
        // The keys are written before the store starts, so the cases also show that starting does
        // not correct them.
        if (!c.gender.isUndefined())
            f.defaults.setValue(QStringLiteral("tts.supertonic.gender"), c.gender);
        if (!c.index.isUndefined())
            f.defaults.setValue(QStringLiteral("tts.supertonic.voice"), c.index);
        auto settings = f.start();
        EXPECT_EQ(settings->supertonicVoiceID(), QString::fromUtf16(c.id));
        // The index itself stays as stored.
        if (!c.index.isUndefined()) {
            // The limit applies to the name only: with 9 stored, the voice is M5 while the index
            // still reads 9.
            EXPECT_EQ(settings->supertonicVoiceIndex(), c.index.toInteger());
        }
    }
}

TEST(AppSettings, VoiceTriggerWords)
{
    // The raw text is split at commas, spaces and tabs are trimmed from each part, empty parts are
    // dropped and the rest is made lower case. The second row splits into three parts and keeps
    // both spellings of one, since duplicates are not removed. Text with nothing but separators
    // gives an empty list.
    const struct {
        const char* raw;
        QStringList words;
    } cases[] = {
        {" Hello,,World ,,", {"hello", "world"}},
        {"\tOne\t, two ,ONE", {"one", "two", "one"}},
        {"line\nbreak, ", {"line\nbreak"}}, // line breaks are not trimmed
        {" , \t ,", {}},
        {"", {}},
        {"Квиллмарш", {"квиллмарш"}},
    };
    for (const auto& c : cases) {
        SettingsFixture f;
        auto settings = f.start();
        // fromUtf8() is needed for the Cyrillic row; a Latin-1 conversion would turn each letter
        // into two wrong ones.
        settings->setVoiceTriggerWordsRaw(QString::fromUtf8(c.raw));
        EXPECT_EQ(settings->voiceTriggerWords(), c.words) << c.raw;
    }
    // A fresh fixture without a stored text, so the words come from the default. The entry with an
    // inner space must stay one phrase.
    SettingsFixture f;
    EXPECT_EQ(f.start()->voiceTriggerWords(),
              QStringList({"quillmarsh", "quill marsh", "квиллмарш", "квилмарш", "ostrel", "острел"}));
}

TEST(AppSettings, ThemeMode)
{
    SettingsFixture f;
    auto settings = f.start();
    EXPECT_EQ(settings->themeMode(), ThemeMode::dark);
    // The match is case-sensitive, so Light is not a known mode and counts as dark. Reading it
    // must not overwrite the text, which is checked through the raw property.
    settings->setThemeModeRaw(QStringLiteral("Light"));
    EXPECT_EQ(settings->themeMode(), ThemeMode::dark);
    EXPECT_EQ(settings->themeModeRaw(), u"Light"); // unrecognised text survives

    // Created after the raw write above, so it counts only the signals of setThemeMode().
    QSignalSpy changed(settings.get(), &AppSettings::objectWillChange);
    settings->setThemeMode(ThemeMode::system);
    EXPECT_EQ(f.raw("ui.theme"), QJsonValue(QStringLiteral("system")));
    EXPECT_EQ(settings->themeMode(), ThemeMode::system);
    EXPECT_GE(changed.count(), 2); // the key's change and the explicit notification
}

TEST(AppSettings, ResetHotkeysRestoresEveryChordAndTheTranslateMap)
{
    SettingsFixture f;
    auto settings = f.start();
    // Each value is moved away from its default first; otherwise a reset that skipped one of them
    // would go unnoticed. 0 differs from all six chord defaults, and the map gets a single entry
    // for Q.
    settings->setHotkeyModifierRaw(QStringLiteral("fn"));
    for (const char* key : {"hotkey.listen.key", "hotkey.listen.mods", "hotkey.ask.key", "hotkey.ask.mods",
                            "hotkey.captions.key", "hotkey.captions.mods"})
        f.defaults.setInteger(QString::fromLatin1(key), 0);
    settings->setTranslateHotkeyMapJSON(QStringLiteral(R"({"Q":"fr"})"));

    // Watches the reset alone, not the writes that prepared it.
    QSignalSpy changed(settings.get(), &AppSettings::objectWillChange);
    settings->resetHotkeysToDefaults();

    // The raw keys are read instead of the properties. A property would also show the default if
    // the key had merely been removed, while this requires that the reset stores the values.
    EXPECT_EQ(f.raw("hotkey.modifier"), QJsonValue(QStringLiteral("rightCommand")));
    // These numbers repeat the hotkey defaults of the table above, so a changed default has to be
    // updated in both places.
    const std::pair<const char*, qint64> chords[] = {{"hotkey.listen.key", 37}, {"hotkey.listen.mods", 7},
                                                      {"hotkey.ask.key", 49},    {"hotkey.ask.mods", 7},
                                                      {"hotkey.captions.key", 8}, {"hotkey.captions.mods", 7}};
    for (const auto& [key, value] : chords)
        EXPECT_EQ(f.raw(QString::fromLatin1(key)), QJsonValue(value)) << key;
    // The maps are compared after parsing, so spacing and the order of entries in the stored text
    // do not matter.
    EXPECT_EQ(parseTranslateHotkeyMap(settings->translateHotkeyMapJSON()), settings->defaultTranslateMap());
    EXPECT_GE(changed.count(), 2);
}

TEST(AppSettings, SharedIsOneInstanceOverTheStandardDefaults)
{
    // No fixture is used here: the shared store works on the standard defaults of the process, and
    // what this test writes there is still set when it ends.
    AppSettings& shared = AppSettings::shared();
    EXPECT_EQ(&shared, &AppSettings::shared());
    EXPECT_EQ(&shared.userDefaults(), &UserDefaults::standard());
    // Other code reads "ui.theme" straight from the standard defaults.
    shared.setThemeMode(ThemeMode::light);
    // Read without going through the store, to show that the mode is stored as plain text under
    // the expected key and can be seen there as soon as the setter returns.
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("ui.theme")), QStringLiteral("light"));
}

} // namespace
} // namespace qm
