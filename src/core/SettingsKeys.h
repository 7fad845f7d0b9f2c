#pragma once

#include "core/SettingKey.h"

namespace qm {

// Every user-defaults key of the settings store with its type and default,
// named after the `AppSettings` property it backs, followed by the keys the
// store reads or writes without declaring them: keys other subsystems own, the
// legacy secret copies, the migration markers and the "legacy." copies.
// Code that reads a key straight from the user defaults uses these descriptors
// so it applies the same default as the store, e.g.
//   SettingsKeys::adaptiveContextTokens.read()
struct SettingsKeys {
    // Interface
    static constexpr TextSetting uiLanguageRaw{"ui.language", u"system"};
    static constexpr TextSetting themeModeRaw{"ui.theme", u"dark"};
    static constexpr BoolSetting developerMode{"ui.developerMode", false};
    static constexpr BoolSetting showModelNames{"ui.showModelNames", false};
    static constexpr BoolSetting tintMenuBarWhileRecording{"ui.tintMenuBarWhileRecording", true};

    // Library
    static constexpr IntSetting historyRetentionDays{"history.retentionDays", 0};
    static constexpr BoolSetting keepDictationsInHistory{"history.keepDictations", false};
    static constexpr BoolSetting didPurgeLegacyDictations{"history.didPurgeLegacyDictations", false};

    // Telemetry and diagnostics
    static constexpr BoolSetting betaTelemetryEnabled{"telemetry.beta", false};
    static constexpr BoolSetting betaNoticeShown{"telemetry.noticeShown", false};
    static constexpr TextSetting diagnosticsUploadURL{"diagnostics.uploadURL", u""};

    // Transcription, speakers, export and downloads
    static constexpr TextSetting languageRaw{"language.choice", u"auto"};
    static constexpr TextSetting transcriptionEngineRaw{"transcribe.engine", u"whisper"};
    static constexpr TextSetting whisperModelRaw{"transcribe.whisperModel", u"openai_whisper-large-v3-v20240930_turbo_632MB"};
    static constexpr TextSetting gigaAMMultilingualModeRaw{"transcribe.gigaamMultilingualMode", u""};
    static constexpr TextSetting customVocabulary{"transcribe.vocabulary", u""};
    static constexpr BoolSetting autoRouteRussianToGigaAM{"transcribe.autoRouteRussian", true};
    static constexpr BoolSetting fastSpeechEngine{"engine.fastSpeech", false};
    static constexpr BoolSetting enableDiarization{"transcribe.diarization", false};
    static constexpr IntSetting diarSpeakerCount{"diar.speakerCount", 0};
    static constexpr BoolSetting diarMaxQuality{"diar.maxQuality", true};
    static constexpr TextSetting diarMethod{"diar.method", u"offlineDia"};
    static constexpr BoolSetting autoExportSRT{"export.autoSRT", false};
    static constexpr BoolSetting autoExportTXT{"export.autoTXT", false};
    static constexpr TextSetting autoExportFolderPath{"export.autoFolderPath", u""};
    static constexpr BoolSetting downloadComments{"download.comments", true};
    static constexpr IntSetting commentsCap{"download.commentsCap", 1000};
    static constexpr TextSetting watchedFolderPath{"watched.folderPath", u""};
    static constexpr BoolSetting watchedFolderEnabled{"watched.enabled", false};

    // Dictation, hotkeys and wake words
    static constexpr TextSetting hotkeyModifierRaw{"hotkey.modifier", u"rightCommand"};
    static constexpr TextSetting dictationLanguageRaw{"dictation.language.choice", u"auto"};
    static constexpr BoolSetting removeFillers{"cleanup.fillers", true};
    static constexpr BoolSetting fixPunctuation{"cleanup.punctuation", true};
    static constexpr BoolSetting capitalizeSentences{"cleanup.capitalize", true};
    static constexpr BoolSetting normaliseNumbers{"dictation.normaliseNumbers", true};
    static constexpr BoolSetting enableVoiceCommands{"dictation.voiceCommands", true};
    static constexpr BoolSetting contextAwareStyle{"dictation.contextAware", true};
    static constexpr BoolSetting enableLLMCleanup{"dictation.llmCleanup", false};
    static constexpr TextSetting translateHotkeyMapJSON{"dictation.translateMap", u"{}"};
    static constexpr TextSetting dictationTranslateEngineRaw{"translate.dictationEngine", u"apple"};
    static constexpr BoolSetting soundOnFinish{"dictation.soundOnFinish", false};
    static constexpr BoolSetting showCursorHUD{"dictation.showCursorHud", true};
    static constexpr BoolSetting showFloatingRecorder{"dictation.showFloatingRecorder", false};
    static constexpr TextSetting microphoneUID{"microphone.uid", u""};
    static constexpr IntSetting listenHotkeyKey{"hotkey.listen.key", 37};
    static constexpr IntSetting listenHotkeyMods{"hotkey.listen.mods", 7};
    static constexpr IntSetting askHotkeyKey{"hotkey.ask.key", 49};
    static constexpr IntSetting askHotkeyMods{"hotkey.ask.mods", 7};
    static constexpr IntSetting captionsHotkeyKey{"hotkey.captions.key", 8};
    static constexpr IntSetting captionsHotkeyMods{"hotkey.captions.mods", 7};
    static constexpr BoolSetting voiceTriggerEnabled{"voiceTrigger.enabled", false};
    static constexpr TextSetting voiceTriggerWordsRaw{"voiceTrigger.words", u"quillmarsh,quill marsh,квиллмарш,квилмарш,ostrel,острел"};

    // Listening, sources and web search
    static constexpr BoolSetting listenCaptureMic{"listen.captureMic", false};
    static constexpr BoolSetting listenCaptureSystem{"listen.captureSystem", true};
    static constexpr BoolSetting listenUseLibrary{"listen.useLibrary", true};
    static constexpr BoolSetting sourceAutoDetectBrowser{"source.autoDetectBrowser", false};
    static constexpr BoolSetting trackBrowserTabs{"sources.trackBrowser", false};
    static constexpr BoolSetting allowWebSearch{"web.allowSearch", false};
    static constexpr TextSetting deepSearchURL{"deepsearch.url", u"http://127.0.0.1:8099"};

    // Assistant and language model
    static constexpr BoolSetting assistantEnabled{"assistant.enabled", true};
    static constexpr TextSetting askEngineRaw{"ask.engine", u"builtin"};
    static constexpr TextSetting builtinLLMModelRaw{"llm.builtinModel", u"gemma4-e2b-4bit"};
    static constexpr IntSetting llmIdleUnloadMinutes{"llm.idleUnloadMinutes", 10};
    static constexpr TextSetting assistantAutonomyRaw{"assistant.autonomy", u"plan"};
    static constexpr BoolSetting assistantThinking{"assistant.thinking", false};
    static constexpr BoolSetting speakAskAnswers{"ask.speakAnswers", true};
    static constexpr TextSetting ollamaHost{"engine.ollamaHost", u"localhost:11434"};
    static constexpr TextSetting ollamaModelRaw{"engine.ollamaModel", u""};

    // Translation
    static constexpr BoolSetting bookContextChain{"translate.bookContext", true};
    static constexpr TextSetting specializedTranslationModelRaw{"translate.specializedModel", u"off"};
    static constexpr TextSetting translateGemmaTermsAcceptedVersion{"translate.translategemma.termsAcceptedVersion", u""};
    static constexpr BoolSetting preserveCodeSwitching{"translate.preserveCodeSwitching", true};
    static constexpr BoolSetting preserveOriginalFormat{"translate.preserveOriginalFormat", true};

    // Voices and the speech server
    static constexpr TextSetting ttsEngineRaw{"tts.engine", u"system"};
    static constexpr TextSetting readAloudEngineRaw{"readaloud.engine", u"system"};
    static constexpr TextSetting supertonicLang{"tts.supertonic.lang", u"auto"};
    static constexpr TextSetting supertonicGender{"tts.supertonic.gender", u"F"};
    static constexpr IntSetting supertonicVoiceIndex{"tts.supertonic.voice", 1};
    static constexpr DoubleSetting supertonicSpeed{"tts.supertonic.speed", 1.05};
    static constexpr IntSetting supertonicSteps{"tts.supertonic.steps", 8};
    static constexpr TextSetting supertonicTermsAcceptedVersion{"tts.supertonic.termsAcceptedVersion", u""};
    static constexpr BoolSetting qwenSpeechPackEnabled{"speech.qwen.enabled", false};
    static constexpr TextSetting qwenAudioServerURLRaw{"speech.qwen.serverURL", u"http://127.0.0.1:8765"};
    static constexpr TextSetting qwenASRModeRaw{"speech.qwen.asrMode", u"live"};
    static constexpr TextSetting qwenTTSModeRaw{"speech.qwen.ttsMode", u"fast"};
    static constexpr TextSetting qwenTTSVoiceRaw{"speech.qwen.voice", u"Ryan"};
    static constexpr BoolSetting qwenVoiceCloneConsent{"speech.qwen.voiceCloneConsent", false};

    // Model downloads
    static constexpr TextSetting modelDownloadRegionRaw{"net.modelDownloadRegion", u"automatic"};
    static constexpr BoolSetting useHFMirror{"net.hfMirror", false};
    static constexpr TextSetting hfMirrorURL{"net.hfMirrorURL", u"https://hf-mirror.com"};

    // Adaptive setup profile
    static constexpr IntSetting adaptiveSetupSchemaVersion{"adaptiveSetup.schemaVersion", 0};
    static constexpr BoolSetting adaptiveSetupInstallCompleted{"adaptiveSetup.installCompleted", false};
    static constexpr TextSetting adaptiveSetupHardwareFingerprint{"adaptiveSetup.hardwareFingerprint", u""};
    static constexpr TextSetting adaptiveSetupTierRaw{"adaptiveSetup.tier", u""};
    static constexpr IntSetting adaptiveContextTokens{"adaptiveSetup.contextTokens", 0};
    static constexpr TextSetting adaptivePreferredASRModelRaw{"adaptiveSetup.preferredASRModel", u""};
    static constexpr TextSetting adaptivePreferredLLMModelRaw{"adaptiveSetup.preferredLLMModel", u""};
    static constexpr TextSetting adaptivePreferredTTSModelRaw{"adaptiveSetup.preferredTTSModel", u""};
    static constexpr BoolSetting adaptiveASRManualOverride{"adaptiveSetup.manualASR", false};
    static constexpr BoolSetting adaptiveLLMManualOverride{"adaptiveSetup.manualLLM", false};
    static constexpr BoolSetting adaptiveTTSManualOverride{"adaptiveSetup.manualTTS", false};

    // Keys of other subsystems that the store and its migrations read or write.
    static constexpr BoolSetting onboardingDone{"onboarding.done", false};
    static constexpr TextSetting translateModelOverride{"translate.modelOverride", u""};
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
    static constexpr int settingCount = 101;

    SettingsKeys() = delete;
};

} // namespace qm
