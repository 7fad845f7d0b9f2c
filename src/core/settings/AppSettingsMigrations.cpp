// SPDX-License-Identifier: GPL-3.0-or-later
// The settings migrations: run once per process while the store is created,
// in a fixed order, so that stored settings of every earlier version are up to
// date before anyone reads them. One-time steps leave a ".v1" marker; the
// others are written so that a second run changes nothing. A value a migration
// replaces is first copied under a "legacy." key.
#include "core/settings/AppSettings.h"

#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranslateHotkeyMap.h"
#include "platform/UserDefaults.h"

#include <QJsonObject>

#include <array>
#include <limits>

namespace qm {

namespace {

// Built-in language-model ids that are no longer shipped, with their replacements.
constexpr std::array<std::pair<const char*, const char*>, 6> retiredBuiltinModels{{
    {"qwen3.5-2b-4bit", "gemma4-e2b-4bit"},
    {"qwen3.5-4b-4bit", "gemma4-e4b-4bit"},
    {"qwen3.5-9b-4bit", "gemma4-12b-4bit"},
    {"qwen3.5-9b-mlx-4bit", "gemma4-12b-4bit"},
    {"qwen3.8-27b-8bit", "qwen3.8-27b-4bit"},
    {"gemma4-e4b", "gemma4-e4b-4bit"},
}};

std::optional<QString> replacementForRetired(const QString& id)
{
    for (const auto& [retired, replacement] : retiredBuiltinModels) {
        if (id == QLatin1String(retired))
            return QString::fromLatin1(replacement);
    }
    return std::nullopt;
}

// The wake words an earlier version shipped as its default list.
const QString earlierWakeWords = QStringLiteral("ostrel,острел,ostril,острил");

// A decimal integer: an optional sign, then digits only, within 64 bits.
std::optional<qint64> parseDecimalInteger(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate towards the negative side, which holds one more value.
    qint64 value = 0;
    constexpr qint64 minimum = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value < (minimum + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == minimum)
            return std::nullopt;
        value = -value;
    }
    return value;
}

bool isEarlierDefaultLanguageModel(const QString& id)
{
    return id == QLatin1String("gemma4-e2b") || id == QLatin1String("qwen3.5-2b-4bit");
}

} // namespace

void AppSettings::runMigrations()
{
    resetUnnoticedTelemetry();
    keepDictationsForOnboardedUsers();
    restoreSettingsAfterInterruptedDub();
    seedTranslateMap();
    upgradeWakeWords();
    canonicalizeQwenVoice();
    replaceRetiredBuiltinModels();
    migrateExternalRuntimesToBuiltIn();
    retireLegacyAskEngine();
    releaseUntouchedLanguageModelDefault();
    migrateArbitraryMirrorToRegions();
}

// The local usage record stays off until the user has seen its notice.
void AppSettings::resetUnnoticedTelemetry()
{
    if (!betaNoticeShown() && betaTelemetryEnabled())
        setBetaTelemetryEnabled(false);
}

// Users who finished onboarding before "history.keepDictations" existed keep
// their dictations; new users start with the default.
void AppSettings::keepDictationsForOnboardedUsers()
{
    if (SettingsKeys::onboardingDone.read(*m_defaults) && !SettingsKeys::keepDictationsInHistory.isPresent(*m_defaults))
        setKeepDictationsInHistory(true);
}

// A dub that was interrupted left its saved speech settings behind; put them back.
void AppSettings::restoreSettingsAfterInterruptedDub()
{
    const QString snapshotKey = QString::fromLatin1(SettingsKeys::dubbingSettingsSnapshot);
    const std::optional<QJsonObject> snapshot = m_defaults->dictionary(snapshotKey);
    if (!snapshot)
        return;
    for (auto it = snapshot->begin(); it != snapshot->end(); ++it) {
        if (!it.value().isString())
            return;
    }
    if (snapshot->contains(QLatin1String("engine")))
        setTranscriptionEngineRaw(snapshot->value(QLatin1String("engine")).toString());
    if (snapshot->contains(QLatin1String("diar")))
        setEnableDiarization(snapshot->value(QLatin1String("diar")).toString() == QLatin1String("1"));
    if (snapshot->contains(QLatin1String("count"))) {
        if (const auto count = parseDecimalInteger(snapshot->value(QLatin1String("count")).toString()))
            setDiarSpeakerCount(*count);
    }
    m_defaults->remove(snapshotKey);
    QuillmarshLog::app.info(QStringLiteral("AppSettings: restored engine/diarization settings after an interrupted dub."));
}

// Gives the dictation translate map its default once, and once repairs the map
// an earlier version could leave with two letters for English.
void AppSettings::seedTranslateMap()
{
    const TextSetting& map = SettingsKeys::translateHotkeyMapJSON;
    if (!map.isPresent(*m_defaults))
        setTranslateHotkeyMapJSON(encodeTranslateHotkeyMap(defaultTranslateMap()));
    SettingsKeys::translateMapSeededDefault.write(*m_defaults, true);

    const BoolSetting& repaired = SettingsKeys::translateMapRepairedDuplicateEnglish;
    if (repaired.read(*m_defaults))
        return;
    if (const auto stored = map.stored(*m_defaults)) {
        const TranslateHotkeyMap duplicateEnglish{{QStringLiteral("M"), QStringLiteral("en")},
                                                  {QStringLiteral("N"), QStringLiteral("en")}};
        if (parseTranslateHotkeyMap(*stored) == duplicateEnglish)
            setTranslateHotkeyMapJSON(encodeTranslateHotkeyMap(defaultTranslateMap()));
    }
    repaired.write(*m_defaults, true);
}

// The earlier default wake words gain the current product's name.
void AppSettings::upgradeWakeWords()
{
    const auto stored = SettingsKeys::voiceTriggerWordsRaw.stored(*m_defaults);
    if (stored && *stored == earlierWakeWords)
        setVoiceTriggerWordsRaw(QStringLiteral("quillmarsh,quill marsh,квиллмарш,квилмарш,") + earlierWakeWords);
}

// A stored preset voice that read-aloud no longer offers becomes its canonical form.
void AppSettings::canonicalizeQwenVoice()
{
    const auto stored = SettingsKeys::qwenTTSVoiceRaw.stored(*m_defaults);
    if (!stored)
        return;
    const QString canonical = m_roles.voice->canonicalSpeakerName(*stored);
    if (canonical == *stored)
        return;
    setQwenTTSVoiceRaw(canonical);
    QuillmarshLog::app.info(QStringLiteral("Qwen TTS: migrated unsupported preset voice ") + *stored
                            + QStringLiteral(" to ") + canonical + QStringLiteral("."));
}

void AppSettings::replaceRetiredBuiltinModels()
{
    if (const auto replacement = replacementForRetired(builtinLLMModelRaw())) {
        SettingsKeys::legacyBuiltinLLMModel.write(*m_defaults, builtinLLMModelRaw());
        setBuiltinLLMModelRaw(*replacement);
        // The adaptive setup must verify the new model.
        setAdaptiveSetupInstallCompleted(false);
    }
    if (const auto replacement = replacementForRetired(adaptivePreferredLLMModelRaw())) {
        SettingsKeys::legacyPreferredLLMModelRetired.write(*m_defaults, adaptivePreferredLLMModelRaw());
        setAdaptivePreferredLLMModelRaw(*replacement);
        setAdaptiveSetupInstallCompleted(false);
    }
    if (const auto stored = SettingsKeys::translateModelOverride.stored(*m_defaults)) {
        if (const auto replacement = replacementForRetired(*stored)) {
            SettingsKeys::legacyTranslateModelOverrideRetired.write(*m_defaults, *stored);
            SettingsKeys::translateModelOverride.write(*m_defaults, *replacement);
        }
    }
}

// Earlier versions could run models in external runtimes; every engine choice
// moves to the engines the application installs and verifies itself, and the
// old configuration is kept under "legacy.".
void AppSettings::migrateExternalRuntimesToBuiltIn()
{
    const BoolSetting& marker = SettingsKeys::runtimeDependenciesMigratedToBuiltIn;
    if (marker.read(*m_defaults))
        return;
    UserDefaults& d = *m_defaults;

    const auto copyStoredText = [&](const TextSetting& from, const TextSetting& to) {
        const auto stored = from.stored(d);
        if (stored && !stored->isEmpty())
            to.write(d, *stored);
    };
    copyStoredText(SettingsKeys::ollamaHost, SettingsKeys::legacyOllamaHost);
    copyStoredText(SettingsKeys::askEngineRaw, SettingsKeys::legacyAskEngine);
    copyStoredText(SettingsKeys::ollamaModelRaw, SettingsKeys::legacyOllamaModel);
    copyStoredText(SettingsKeys::translateModelOverride, SettingsKeys::legacyTranslateModelOverride);

    SettingsKeys::legacyDictationTranslateEngine.write(d, dictationTranslateEngineRaw());
    SettingsKeys::legacyTranscriptionEngine.write(d, transcriptionEngineRaw());
    SettingsKeys::legacyTTSEngine.write(d, ttsEngineRaw());
    SettingsKeys::legacyReadAloudEngine.write(d, readAloudEngineRaw());
    SettingsKeys::legacyQwenSpeechPackEnabled.write(d, qwenSpeechPackEnabled());
    SettingsKeys::legacyQwenVoiceCloneConsent.write(d, qwenVoiceCloneConsent());
    SettingsKeys::legacyPreferredASRModel.write(d, adaptivePreferredASRModelRaw());
    SettingsKeys::legacyPreferredLLMModel.write(d, adaptivePreferredLLMModelRaw());
    SettingsKeys::legacyPreferredTTSModel.write(d, adaptivePreferredTTSModelRaw());
    SettingsKeys::legacyASRManualOverride.write(d, adaptiveASRManualOverride());
    SettingsKeys::legacyLLMManualOverride.write(d, adaptiveLLMManualOverride());
    SettingsKeys::legacyTTSManualOverride.write(d, adaptiveTTSManualOverride());

    SettingsKeys::translateModelOverride.remove(d);

    if (dictationTranslateEngineRaw() == QLatin1String("ollama"))
        setDictationTranslateEngineRaw(QStringLiteral("builtin"));

    if (transcriptionEngineRaw() == QLatin1String("qwen3asr")) {
        const QString engine = languageRaw() == QLatin1String("ru") ? QStringLiteral("gigaamV3") : whisperEngineValue();
        setTranscriptionEngineRaw(engine);
        setAdaptivePreferredASRModelRaw(engine);
        setAdaptiveASRManualOverride(false);
        setAdaptiveSetupInstallCompleted(false);
    }

    if (ttsEngineRaw() == QLatin1String("qwen3tts")) {
        setTtsEngineRaw(QStringLiteral("supertonic"));
        setAdaptivePreferredTTSModelRaw(QStringLiteral("supertonic"));
        setAdaptiveTTSManualOverride(false);
        setAdaptiveSetupInstallCompleted(false);
    }

    if (readAloudEngineRaw() == QLatin1String("qwen3tts"))
        setReadAloudEngineRaw(QStringLiteral("system"));

    // The optional speech pack must be turned on, and cloning consent given, again.
    setQwenSpeechPackEnabled(false);
    setQwenVoiceCloneConsent(false);

    marker.write(d, true);
    QuillmarshLog::app.info(QStringLiteral(
        "Migrated external runtime settings to Quillmarsh-managed local engines; legacy configuration preserved."));
}

// The assistant runs only on the built-in engine; any other engine or Ollama
// model that reappears is turned off and remembered.
void AppSettings::retireLegacyAskEngine()
{
    const QString engine = askEngineRaw();
    const QString trimmedEngine = engine.trimmed();
    const QString trimmedModel = ollamaModelRaw().trimmed();
    const QString builtin = QStringLiteral("builtin");

    if (engine == builtin && trimmedModel.isEmpty())
        return;
    if (!trimmedEngine.isEmpty() && engine != builtin)
        SettingsKeys::legacyAskEngineLastRejected.write(*m_defaults, engine);
    if (!trimmedModel.isEmpty())
        SettingsKeys::legacyOllamaModelLastRejected.write(*m_defaults, trimmedModel);

    setAskEngineRaw(builtin);
    SettingsKeys::ollamaModelRaw.remove(*m_defaults);
    setOllamaModelRaw(QString());
    setAdaptivePreferredLLMModelRaw(builtinLLMModelRaw());
    setAdaptiveLLMManualOverride(false);
    setAdaptiveSetupInstallCompleted(false);
}

// An install that never chose a language model itself gets the adaptive
// setup's recommendation instead of an earlier version's default.
void AppSettings::releaseUntouchedLanguageModelDefault()
{
    if (adaptiveSetupSchemaVersion() > 6)
        return;
    if (adaptiveLLMManualOverride())
        return;
    const QString preferred = adaptivePreferredLLMModelRaw();
    if (!preferred.isEmpty() && !isEarlierDefaultLanguageModel(preferred))
        return;
    if (askEngineRaw() != QLatin1String("builtin"))
        return;
    if (!isEarlierDefaultLanguageModel(builtinLLMModelRaw()))
        return;
    setAdaptivePreferredLLMModelRaw(QString());
    setAdaptiveSetupInstallCompleted(false);
    QuillmarshLog::app.info(QStringLiteral(
        "Adaptive setup: released untouched legacy language-model default for the current hardware recommendation."));
}

// The free-form model-hub mirror gives way to the download region.
void AppSettings::migrateArbitraryMirrorToRegions()
{
    const BoolSetting& marker = SettingsKeys::regionalModelsMigratedFromArbitraryMirror;
    if (marker.read(*m_defaults))
        return;
    SettingsKeys::legacyUseHFMirror.write(*m_defaults, useHFMirror());
    SettingsKeys::legacyHFMirrorURL.write(*m_defaults, hfMirrorURL());
    if (useHFMirror())
        setModelDownloadRegionRaw(QStringLiteral("automatic"));
    setUseHFMirror(false);
    marker.write(*m_defaults, true);
}

} // namespace qm
