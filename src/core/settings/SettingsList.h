// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every stored user setting, one row each: the C++ type, the property (and
// getter) name, the setter name, the user-defaults key and the default.
//
//   X(Type, name, setter, "key", default)
//   X_CUSTOM_SETTER(Type, name, setter, "key", default)
//
// The second form is a setting whose setter does more than write the key; its
// setter is written by hand in AppSettings.cpp, everything else is generated.
//
// The list is expanded by passing it the macros that make one row into code
// (an "X macro"): the key descriptors of SettingsKeys, the properties,
// accessors and change signals of AppSettings, and the table that maps a
// changed key to its signal all come from here, so adding a setting is adding
// a row. Keys and defaults are what earlier versions stored: changing one
// loses the user's value. (One macro rather than a file included once per
// expansion, because moc reads an included file only once.)
//
// Only SettingsKeys.cpp (and the tests of the keys) include this file. The
// store's header and SettingsKeys.h expand the names-only form the build writes
// from it, SettingsNames.h, which is rewritten only when a row's type, name or
// setter changes: a changed key or default recompiles a few files, not every
// user of the settings.
// clang-format off
#define QM_SETTINGS_LIST(X, X_CUSTOM_SETTER) \
    /* Interface */ \
    X(QString, uiLanguageRaw, setUiLanguageRaw, "ui.language", u"system") \
    X(QString, themeModeRaw, setThemeModeRaw, "ui.theme", u"dark") \
    X(bool, developerMode, setDeveloperMode, "ui.developerMode", false) \
    X(bool, showModelNames, setShowModelNames, "ui.showModelNames", false) \
    X(bool, tintMenuBarWhileRecording, setTintMenuBarWhileRecording, "ui.tintMenuBarWhileRecording", true) \
    X(bool, assistantRecentCollapsed, setAssistantRecentCollapsed, "ui.assistantRecentCollapsed", false) \
    /* Library */ \
    X(qint64, historyRetentionDays, setHistoryRetentionDays, "history.retentionDays", 0) \
    X(bool, keepDictationsInHistory, setKeepDictationsInHistory, "history.keepDictations", false) \
    X(bool, didPurgeLegacyDictations, setDidPurgeLegacyDictations, "history.didPurgeLegacyDictations", false) \
    /* Telemetry and diagnostics */ \
    X(bool, betaTelemetryEnabled, setBetaTelemetryEnabled, "telemetry.beta", false) \
    X(bool, betaNoticeShown, setBetaNoticeShown, "telemetry.noticeShown", false) \
    X(QString, diagnosticsUploadURL, setDiagnosticsUploadURL, "diagnostics.uploadURL", u"") \
    /* Transcription, speakers, export and downloads */ \
    X(QString, languageRaw, setLanguageRaw, "language.choice", u"auto") \
    X(QString, transcriptionEngineRaw, setTranscriptionEngineRaw, "transcribe.engine", u"whisper") \
    X(QString, whisperModelRaw, setWhisperModelRaw, "transcribe.whisperModel", u"openai_whisper-large-v3-v20240930_turbo_632MB") \
    X(QString, gigaAMMultilingualModeRaw, setGigaAMMultilingualModeRaw, "transcribe.gigaamMultilingualMode", u"") \
    X(QString, customVocabulary, setCustomVocabulary, "transcribe.vocabulary", u"") \
    X(bool, autoRouteRussianToGigaAM, setAutoRouteRussianToGigaAM, "transcribe.autoRouteRussian", true) \
    X(bool, fastSpeechEngine, setFastSpeechEngine, "engine.fastSpeech", false) \
    X(bool, enableDiarization, setEnableDiarization, "transcribe.diarization", false) \
    X(qint64, diarSpeakerCount, setDiarSpeakerCount, "diar.speakerCount", 0) \
    X(bool, diarMaxQuality, setDiarMaxQuality, "diar.maxQuality", true) \
    X(QString, diarMethod, setDiarMethod, "diar.method", u"offlineDia") \
    X(bool, autoExportSRT, setAutoExportSRT, "export.autoSRT", false) \
    X(bool, autoExportTXT, setAutoExportTXT, "export.autoTXT", false) \
    X(QString, autoExportFolderPath, setAutoExportFolderPath, "export.autoFolderPath", u"") \
    X(bool, downloadComments, setDownloadComments, "download.comments", true) \
    X(qint64, commentsCap, setCommentsCap, "download.commentsCap", 1000) \
    X(QString, watchedFolderPath, setWatchedFolderPath, "watched.folderPath", u"") \
    X(bool, watchedFolderEnabled, setWatchedFolderEnabled, "watched.enabled", false) \
    /* Dictation, hotkeys and wake words */ \
    X(QString, hotkeyModifierRaw, setHotkeyModifierRaw, "hotkey.modifier", u"rightCommand") \
    X(QString, dictationLanguageRaw, setDictationLanguageRaw, "dictation.language.choice", u"auto") \
    X(bool, removeFillers, setRemoveFillers, "cleanup.fillers", true) \
    X(bool, fixPunctuation, setFixPunctuation, "cleanup.punctuation", true) \
    X(bool, capitalizeSentences, setCapitalizeSentences, "cleanup.capitalize", true) \
    X(bool, normaliseNumbers, setNormaliseNumbers, "dictation.normaliseNumbers", true) \
    X(bool, enableVoiceCommands, setEnableVoiceCommands, "dictation.voiceCommands", true) \
    X(bool, contextAwareStyle, setContextAwareStyle, "dictation.contextAware", true) \
    X(bool, enableLLMCleanup, setEnableLLMCleanup, "dictation.llmCleanup", false) \
    X(QString, translateHotkeyMapJSON, setTranslateHotkeyMapJSON, "dictation.translateMap", u"{}") \
    X(QString, dictationTranslateEngineRaw, setDictationTranslateEngineRaw, "translate.dictationEngine", u"apple") \
    X(bool, soundOnFinish, setSoundOnFinish, "dictation.soundOnFinish", false) \
    X(bool, showCursorHUD, setShowCursorHUD, "dictation.showCursorHud", true) \
    X(bool, showFloatingRecorder, setShowFloatingRecorder, "dictation.showFloatingRecorder", false) \
    X(QString, microphoneUID, setMicrophoneUID, "microphone.uid", u"") \
    X(qint64, listenHotkeyKey, setListenHotkeyKey, "hotkey.listen.key", 37) \
    X(qint64, listenHotkeyMods, setListenHotkeyMods, "hotkey.listen.mods", 7) \
    X(qint64, askHotkeyKey, setAskHotkeyKey, "hotkey.ask.key", 49) \
    X(qint64, askHotkeyMods, setAskHotkeyMods, "hotkey.ask.mods", 7) \
    X(qint64, captionsHotkeyKey, setCaptionsHotkeyKey, "hotkey.captions.key", 8) \
    X(qint64, captionsHotkeyMods, setCaptionsHotkeyMods, "hotkey.captions.mods", 7) \
    X(bool, voiceTriggerEnabled, setVoiceTriggerEnabled, "voiceTrigger.enabled", false) \
    X(QString, voiceTriggerWordsRaw, setVoiceTriggerWordsRaw, "voiceTrigger.words", u"quillmarsh,quill marsh,квиллмарш,квилмарш,ostrel,острел") \
    /* Listening, sources and web search */ \
    X(bool, listenCaptureMic, setListenCaptureMic, "listen.captureMic", false) \
    X(bool, listenCaptureSystem, setListenCaptureSystem, "listen.captureSystem", true) \
    X(bool, listenUseLibrary, setListenUseLibrary, "listen.useLibrary", true) \
    X(bool, sourceAutoDetectBrowser, setSourceAutoDetectBrowser, "source.autoDetectBrowser", false) \
    X(bool, trackBrowserTabs, setTrackBrowserTabs, "sources.trackBrowser", false) \
    X(bool, allowWebSearch, setAllowWebSearch, "web.allowSearch", false) \
    X(QString, deepSearchURL, setDeepSearchURL, "deepsearch.url", u"http://127.0.0.1:8099") \
    /* Assistant and language model */ \
    X_CUSTOM_SETTER(bool, assistantEnabled, setAssistantEnabled, "assistant.enabled", true) \
    X(QString, askEngineRaw, setAskEngineRaw, "ask.engine", u"builtin") \
    X(QString, builtinLLMModelRaw, setBuiltinLLMModelRaw, "llm.builtinModel", u"gemma4-e2b-4bit") \
    X(qint64, llmIdleUnloadMinutes, setLlmIdleUnloadMinutes, "llm.idleUnloadMinutes", 10) \
    X(QString, assistantAutonomyRaw, setAssistantAutonomyRaw, "assistant.autonomy", u"plan") \
    X(bool, assistantThinking, setAssistantThinking, "assistant.thinking", false) \
    X(bool, speakAskAnswers, setSpeakAskAnswers, "ask.speakAnswers", true) \
    X(QString, ollamaHost, setOllamaHost, "engine.ollamaHost", u"localhost:11434") \
    X(QString, ollamaModelRaw, setOllamaModelRaw, "engine.ollamaModel", u"") \
    /* Translation */ \
    X(bool, bookContextChain, setBookContextChain, "translate.bookContext", true) \
    X(QString, specializedTranslationModelRaw, setSpecializedTranslationModelRaw, "translate.specializedModel", u"off") \
    X(QString, translateGemmaTermsAcceptedVersion, setTranslateGemmaTermsAcceptedVersion, "translate.translategemma.termsAcceptedVersion", u"") \
    X(bool, preserveCodeSwitching, setPreserveCodeSwitching, "translate.preserveCodeSwitching", true) \
    X(bool, preserveOriginalFormat, setPreserveOriginalFormat, "translate.preserveOriginalFormat", true) \
    X(QString, translateModelOverride, setTranslateModelOverride, "translate.modelOverride", u"") \
    X(QString, translateWorkspaceModeRaw, setTranslateWorkspaceModeRaw, "translate.workspaceMode", u"text") \
    X(bool, translateThinking, setTranslateThinking, "translate.thinking", false) \
    X(QString, translateStyleRaw, setTranslateStyleRaw, "translate.style", u"natural") \
    /* Voices and the speech server */ \
    X(QString, ttsEngineRaw, setTtsEngineRaw, "tts.engine", u"system") \
    X(QString, readAloudEngineRaw, setReadAloudEngineRaw, "readaloud.engine", u"system") \
    X(QString, supertonicLang, setSupertonicLang, "tts.supertonic.lang", u"auto") \
    X(QString, supertonicGender, setSupertonicGender, "tts.supertonic.gender", u"F") \
    X(qint64, supertonicVoiceIndex, setSupertonicVoiceIndex, "tts.supertonic.voice", 1) \
    X(double, supertonicSpeed, setSupertonicSpeed, "tts.supertonic.speed", 1.05) \
    X(qint64, supertonicSteps, setSupertonicSteps, "tts.supertonic.steps", 8) \
    X(QString, supertonicTermsAcceptedVersion, setSupertonicTermsAcceptedVersion, "tts.supertonic.termsAcceptedVersion", u"") \
    X(bool, qwenSpeechPackEnabled, setQwenSpeechPackEnabled, "speech.qwen.enabled", false) \
    X(QString, qwenAudioServerURLRaw, setQwenAudioServerURLRaw, "speech.qwen.serverURL", u"http://127.0.0.1:8765") \
    X(QString, qwenASRModeRaw, setQwenASRModeRaw, "speech.qwen.asrMode", u"live") \
    X(QString, qwenTTSModeRaw, setQwenTTSModeRaw, "speech.qwen.ttsMode", u"fast") \
    X(QString, qwenTTSVoiceRaw, setQwenTTSVoiceRaw, "speech.qwen.voice", u"Ryan") \
    X(bool, qwenVoiceCloneConsent, setQwenVoiceCloneConsent, "speech.qwen.voiceCloneConsent", false) \
    /* Model downloads */ \
    X(QString, modelDownloadRegionRaw, setModelDownloadRegionRaw, "net.modelDownloadRegion", u"automatic") \
    X(bool, useHFMirror, setUseHFMirror, "net.hfMirror", false) \
    X(QString, hfMirrorURL, setHfMirrorURL, "net.hfMirrorURL", u"https://hf-mirror.com") \
    /* Adaptive setup profile */ \
    X(qint64, adaptiveSetupSchemaVersion, setAdaptiveSetupSchemaVersion, "adaptiveSetup.schemaVersion", 0) \
    X(bool, adaptiveSetupInstallCompleted, setAdaptiveSetupInstallCompleted, "adaptiveSetup.installCompleted", false) \
    X(QString, adaptiveSetupHardwareFingerprint, setAdaptiveSetupHardwareFingerprint, "adaptiveSetup.hardwareFingerprint", u"") \
    X(QString, adaptiveSetupTierRaw, setAdaptiveSetupTierRaw, "adaptiveSetup.tier", u"") \
    X(qint64, adaptiveContextTokens, setAdaptiveContextTokens, "adaptiveSetup.contextTokens", 0) \
    X(QString, adaptivePreferredASRModelRaw, setAdaptivePreferredASRModelRaw, "adaptiveSetup.preferredASRModel", u"") \
    X(QString, adaptivePreferredLLMModelRaw, setAdaptivePreferredLLMModelRaw, "adaptiveSetup.preferredLLMModel", u"") \
    X(QString, adaptivePreferredTTSModelRaw, setAdaptivePreferredTTSModelRaw, "adaptiveSetup.preferredTTSModel", u"") \
    X(bool, adaptiveASRManualOverride, setAdaptiveASRManualOverride, "adaptiveSetup.manualASR", false) \
    X(bool, adaptiveLLMManualOverride, setAdaptiveLLMManualOverride, "adaptiveSetup.manualLLM", false) \
    X(bool, adaptiveTTSManualOverride, setAdaptiveTTSManualOverride, "adaptiveSetup.manualTTS", false) \
    /* Dubbing */ \
    X(QString, dubbingEngineDirectory, setDubbingEngineDirectory, "dubbing.engineDir", u"") \
    /* Phone link */ \
    X(bool, phoneLinkEnabled, setPhoneLinkEnabled, "phoneLink.enabled", false) \
    X(bool, phoneLinkProcessingPaused, setPhoneLinkProcessingPaused, "phoneLink.processingPaused", false)
// clang-format on
