// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/SettingKey.h"
#include "core/settings/SettingsNames.h"

namespace qm {

// Every user-defaults key of the settings store with its type and default,
// named after the `AppSettings` property it backs (generated from
// SettingsList.h), followed by the keys the store reads or writes without
// declaring them: keys other subsystems own, the legacy secret copies, the
// migration markers and the "legacy." copies.
// Code that reads a key straight from the user defaults uses these descriptors
// so it applies the same default as the store, e.g.
//   SettingsKeys::adaptiveContextTokens.read()
struct SettingsKeys {
    // Declared here from the names alone and defined, with key and default, in
    // SettingsKeys.cpp: a changed key or default recompiles that file only.
#define QM_SETTING_KEY(Type, name, setter) static const SettingKey<Type> name;
    QM_SETTINGS_NAMES(QM_SETTING_KEY, QM_SETTING_KEY)
#undef QM_SETTING_KEY

    // Keys of other subsystems that the store and its migrations read or write.
    static constexpr BoolSetting onboardingDone{"onboarding.done", false};
    // The version of the usage-record consent the user gave; empty: none.
    static constexpr TextSetting productHealthUsageConsent{"productHealth.usageConsent.v1", u""};
    // The version of the technical-error consent the user gave; empty: none.
    static constexpr TextSetting productHealthDiagnosticsConsent{"productHealth.diagnosticsConsent.v1", u""};
    // A dictionary of text values under "engine", "diar" and "count", saved
    // before a dub changes the speech settings and removed when the dub ends.
    static constexpr const char* dubbingSettingsSnapshot = "dubbing.settingsSnapshot";

    // Where earlier versions kept the two secrets in the clear; moved to the
    // keychain when the store is created.
    static constexpr TextSetting legacyBraveAPIKey{"web.braveAPIKey", u""};
    static constexpr TextSetting legacyDeepSearchAPIKey{"deepsearch.apiKey", u""};

    // Markers and flags of the migrations (absent until written).
    static constexpr BoolSetting translateMapSeededDefault{"dictation.translateMap.seededDefault", false};
    static constexpr BoolSetting translateMapRepairedDuplicateEnglish{
        "dictation.translateMap.repairedDuplicateEnglish.v1", false};
    static constexpr BoolSetting runtimeDependenciesMigratedToBuiltIn{"runtimeDependencies.migratedToBuiltIn.v1",
                                                                      false};
    static constexpr BoolSetting regionalModelsMigratedFromArbitraryMirror{
        "regionalModels.migratedFromArbitraryMirror.v1", false};

    // Copies of values a migration replaced; written, never read by the system.
    static constexpr TextSetting legacyBuiltinLLMModel{"legacy.llm.builtinModel", u""};
    static constexpr TextSetting legacyPreferredLLMModelRetired{"legacy.adaptiveSetup.preferredLLMModel.retired",
                                                                u""};
    static constexpr TextSetting legacyTranslateModelOverrideRetired{"legacy.translate.modelOverride.retired", u""};
    static constexpr TextSetting legacyOllamaHost{"legacy.engine.ollamaHost", u""};
    static constexpr TextSetting legacyAskEngine{"legacy.ask.engine", u""};
    static constexpr TextSetting legacyOllamaModel{"legacy.engine.ollamaModel", u""};
    static constexpr TextSetting legacyTranslateModelOverride{"legacy.translate.modelOverride", u""};
    static constexpr TextSetting legacyDictationTranslateEngine{"legacy.translate.dictationEngine", u""};
    static constexpr TextSetting legacyTranscriptionEngine{"legacy.transcribe.engine", u""};
    static constexpr TextSetting legacyTTSEngine{"legacy.tts.engine", u""};
    static constexpr TextSetting legacyReadAloudEngine{"legacy.readAloud.engine", u""};
    static constexpr BoolSetting legacyQwenSpeechPackEnabled{"legacy.speech.qwen.enabled", false};
    static constexpr BoolSetting legacyQwenVoiceCloneConsent{"legacy.speech.qwen.voiceCloneConsent", false};
    static constexpr TextSetting legacyPreferredASRModel{"legacy.adaptiveSetup.preferredASRModel", u""};
    static constexpr TextSetting legacyPreferredLLMModel{"legacy.adaptiveSetup.preferredLLMModel", u""};
    static constexpr TextSetting legacyPreferredTTSModel{"legacy.adaptiveSetup.preferredTTSModel", u""};
    static constexpr BoolSetting legacyASRManualOverride{"legacy.adaptiveSetup.manualASR", false};
    static constexpr BoolSetting legacyLLMManualOverride{"legacy.adaptiveSetup.manualLLM", false};
    static constexpr BoolSetting legacyTTSManualOverride{"legacy.adaptiveSetup.manualTTS", false};
    static constexpr TextSetting legacyAskEngineLastRejected{"legacy.ask.engine.lastRejected", u""};
    static constexpr TextSetting legacyOllamaModelLastRejected{"legacy.engine.ollamaModel.lastRejected", u""};
    static constexpr BoolSetting legacyUseHFMirror{"legacy.net.hfMirror", false};
    static constexpr TextSetting legacyHFMirrorURL{"legacy.net.hfMirrorURL", u""};

    // The two values of "diar.method": the offline diarizer (the default) and
    // the pyannote-style pipeline. Any value but the pipeline's selects the
    // offline diarizer.
    static constexpr const char* diarMethodOffline = "offlineDia";
    static constexpr const char* diarMethodPipeline = "pyannoteDi";

    // The number of user settings the store declares.
#define QM_SETTING_ONE(Type, name, setter) +1
    static constexpr int settingCount = 0 QM_SETTINGS_NAMES(QM_SETTING_ONE, QM_SETTING_ONE);
#undef QM_SETTING_ONE

    SettingsKeys() = delete;
};

} // namespace qm
