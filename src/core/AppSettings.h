/*
 * Declares the interface through which the program reads, writes and observes its user settings,
 * together with the operations that move whole groups of settings at once. A plain setting flows
 * one way: a setter writes a key, the observation of the user defaults notices the change, and a
 * signal without arguments tells listeners to call the getter again. The two secrets take another
 * path, through a background keychain save that publishes the new value only after it has
 * succeeded. The adaptive operations build on the same properties to compare, apply, capture and
 * restore model choices. Creation has to move and load the secrets and run the migrations before
 * anyone reads a value.
 */
#pragma once

#include "core/AdaptiveCurrentEngineSelection.h"
#include "core/AdaptiveCurrentSettingsReadiness.h"
#include "core/AdaptiveLocalEngineVerification.h"
#include "core/AdaptiveModelRole.h"
#include "core/AdaptivePreferenceApplyResult.h"
#include "core/AdaptivePreferenceSnapshot.h"
#include "core/AdaptiveSetupPlanSettings.h"
#include "core/AdaptiveSetupSettingsState.h"
#include "core/roles/AppSettingsRoles.h"
#include "core/ThemeMode.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace qm {

// Only pointers and references to these two classes appear below, so declarations are enough and
// the header stays independent of theirs. Code that calls a method on the result of userDefaults()
// has to include the full definition itself.
class Keychain;
class UserDefaults;

// The one store of user settings for the whole process. Every setting is one
// user-defaults key with a default (see SettingsKeys): reading a property reads
// the key at that moment, writing it writes the key at once, and the store keeps
// no copy, so a key written by other code directly is seen by the next read.
// The two secrets, the web-search key and the deep-search key, live only in the
// keychain.
//
// Creating the store moves legacy copies of the secrets into the keychain,
// loads both secrets and runs the settings migrations, in that order, so every
// reader sees migrated values from the first read.
//
// A main-thread QObject: every setting is a property with a change signal, so
// views can bind to it; a change of the key made by any code, on any thread,
// emits the property's signal on the main thread, followed by
// `objectWillChange`. Reading and writing a single property is safe from any
// thread; the operations with side effects run on the main thread.
class AppSettings final : public QObject {
    Q_OBJECT

    Q_PROPERTY(QString uiLanguageRaw READ uiLanguageRaw WRITE setUiLanguageRaw NOTIFY uiLanguageRawChanged)
    Q_PROPERTY(QString themeModeRaw READ themeModeRaw WRITE setThemeModeRaw NOTIFY themeModeRawChanged)
    Q_PROPERTY(bool developerMode READ developerMode WRITE setDeveloperMode NOTIFY developerModeChanged)
    Q_PROPERTY(bool showModelNames READ showModelNames WRITE setShowModelNames NOTIFY showModelNamesChanged)
    Q_PROPERTY(bool tintMenuBarWhileRecording READ tintMenuBarWhileRecording WRITE setTintMenuBarWhileRecording NOTIFY tintMenuBarWhileRecordingChanged)
    Q_PROPERTY(qint64 historyRetentionDays READ historyRetentionDays WRITE setHistoryRetentionDays NOTIFY historyRetentionDaysChanged)
    Q_PROPERTY(bool keepDictationsInHistory READ keepDictationsInHistory WRITE setKeepDictationsInHistory NOTIFY keepDictationsInHistoryChanged)
    Q_PROPERTY(bool didPurgeLegacyDictations READ didPurgeLegacyDictations WRITE setDidPurgeLegacyDictations NOTIFY didPurgeLegacyDictationsChanged)
    Q_PROPERTY(bool betaTelemetryEnabled READ betaTelemetryEnabled WRITE setBetaTelemetryEnabled NOTIFY betaTelemetryEnabledChanged)
    Q_PROPERTY(bool betaNoticeShown READ betaNoticeShown WRITE setBetaNoticeShown NOTIFY betaNoticeShownChanged)
    Q_PROPERTY(QString diagnosticsUploadURL READ diagnosticsUploadURL WRITE setDiagnosticsUploadURL NOTIFY diagnosticsUploadURLChanged)
    Q_PROPERTY(QString languageRaw READ languageRaw WRITE setLanguageRaw NOTIFY languageRawChanged)
    Q_PROPERTY(QString transcriptionEngineRaw READ transcriptionEngineRaw WRITE setTranscriptionEngineRaw NOTIFY transcriptionEngineRawChanged)
    Q_PROPERTY(QString whisperModelRaw READ whisperModelRaw WRITE setWhisperModelRaw NOTIFY whisperModelRawChanged)
    Q_PROPERTY(QString gigaAMMultilingualModeRaw READ gigaAMMultilingualModeRaw WRITE setGigaAMMultilingualModeRaw NOTIFY gigaAMMultilingualModeRawChanged)
    Q_PROPERTY(QString customVocabulary READ customVocabulary WRITE setCustomVocabulary NOTIFY customVocabularyChanged)
    Q_PROPERTY(bool autoRouteRussianToGigaAM READ autoRouteRussianToGigaAM WRITE setAutoRouteRussianToGigaAM NOTIFY autoRouteRussianToGigaAMChanged)
    Q_PROPERTY(bool fastSpeechEngine READ fastSpeechEngine WRITE setFastSpeechEngine NOTIFY fastSpeechEngineChanged)
    Q_PROPERTY(bool enableDiarization READ enableDiarization WRITE setEnableDiarization NOTIFY enableDiarizationChanged)
    Q_PROPERTY(qint64 diarSpeakerCount READ diarSpeakerCount WRITE setDiarSpeakerCount NOTIFY diarSpeakerCountChanged)
    Q_PROPERTY(bool diarMaxQuality READ diarMaxQuality WRITE setDiarMaxQuality NOTIFY diarMaxQualityChanged)
    Q_PROPERTY(QString diarMethod READ diarMethod WRITE setDiarMethod NOTIFY diarMethodChanged)
    Q_PROPERTY(bool autoExportSRT READ autoExportSRT WRITE setAutoExportSRT NOTIFY autoExportSRTChanged)
    Q_PROPERTY(bool autoExportTXT READ autoExportTXT WRITE setAutoExportTXT NOTIFY autoExportTXTChanged)
    Q_PROPERTY(QString autoExportFolderPath READ autoExportFolderPath WRITE setAutoExportFolderPath NOTIFY autoExportFolderPathChanged)
    Q_PROPERTY(bool downloadComments READ downloadComments WRITE setDownloadComments NOTIFY downloadCommentsChanged)
    Q_PROPERTY(qint64 commentsCap READ commentsCap WRITE setCommentsCap NOTIFY commentsCapChanged)
    Q_PROPERTY(QString watchedFolderPath READ watchedFolderPath WRITE setWatchedFolderPath NOTIFY watchedFolderPathChanged)
    Q_PROPERTY(bool watchedFolderEnabled READ watchedFolderEnabled WRITE setWatchedFolderEnabled NOTIFY watchedFolderEnabledChanged)
    Q_PROPERTY(QString hotkeyModifierRaw READ hotkeyModifierRaw WRITE setHotkeyModifierRaw NOTIFY hotkeyModifierRawChanged)
    Q_PROPERTY(QString dictationLanguageRaw READ dictationLanguageRaw WRITE setDictationLanguageRaw NOTIFY dictationLanguageRawChanged)
    Q_PROPERTY(bool removeFillers READ removeFillers WRITE setRemoveFillers NOTIFY removeFillersChanged)
    Q_PROPERTY(bool fixPunctuation READ fixPunctuation WRITE setFixPunctuation NOTIFY fixPunctuationChanged)
    Q_PROPERTY(bool capitalizeSentences READ capitalizeSentences WRITE setCapitalizeSentences NOTIFY capitalizeSentencesChanged)
    Q_PROPERTY(bool normaliseNumbers READ normaliseNumbers WRITE setNormaliseNumbers NOTIFY normaliseNumbersChanged)
    Q_PROPERTY(bool enableVoiceCommands READ enableVoiceCommands WRITE setEnableVoiceCommands NOTIFY enableVoiceCommandsChanged)
    Q_PROPERTY(bool contextAwareStyle READ contextAwareStyle WRITE setContextAwareStyle NOTIFY contextAwareStyleChanged)
    Q_PROPERTY(bool enableLLMCleanup READ enableLLMCleanup WRITE setEnableLLMCleanup NOTIFY enableLLMCleanupChanged)
    Q_PROPERTY(QString translateHotkeyMapJSON READ translateHotkeyMapJSON WRITE setTranslateHotkeyMapJSON NOTIFY translateHotkeyMapJSONChanged)
    Q_PROPERTY(QString dictationTranslateEngineRaw READ dictationTranslateEngineRaw WRITE setDictationTranslateEngineRaw NOTIFY dictationTranslateEngineRawChanged)
    Q_PROPERTY(bool soundOnFinish READ soundOnFinish WRITE setSoundOnFinish NOTIFY soundOnFinishChanged)
    Q_PROPERTY(bool showCursorHUD READ showCursorHUD WRITE setShowCursorHUD NOTIFY showCursorHUDChanged)
    Q_PROPERTY(bool showFloatingRecorder READ showFloatingRecorder WRITE setShowFloatingRecorder NOTIFY showFloatingRecorderChanged)
    Q_PROPERTY(QString microphoneUID READ microphoneUID WRITE setMicrophoneUID NOTIFY microphoneUIDChanged)
    Q_PROPERTY(qint64 listenHotkeyKey READ listenHotkeyKey WRITE setListenHotkeyKey NOTIFY listenHotkeyKeyChanged)
    Q_PROPERTY(qint64 listenHotkeyMods READ listenHotkeyMods WRITE setListenHotkeyMods NOTIFY listenHotkeyModsChanged)
    Q_PROPERTY(qint64 askHotkeyKey READ askHotkeyKey WRITE setAskHotkeyKey NOTIFY askHotkeyKeyChanged)
    Q_PROPERTY(qint64 askHotkeyMods READ askHotkeyMods WRITE setAskHotkeyMods NOTIFY askHotkeyModsChanged)
    Q_PROPERTY(qint64 captionsHotkeyKey READ captionsHotkeyKey WRITE setCaptionsHotkeyKey NOTIFY captionsHotkeyKeyChanged)
    Q_PROPERTY(qint64 captionsHotkeyMods READ captionsHotkeyMods WRITE setCaptionsHotkeyMods NOTIFY captionsHotkeyModsChanged)
    Q_PROPERTY(bool voiceTriggerEnabled READ voiceTriggerEnabled WRITE setVoiceTriggerEnabled NOTIFY voiceTriggerEnabledChanged)
    Q_PROPERTY(QString voiceTriggerWordsRaw READ voiceTriggerWordsRaw WRITE setVoiceTriggerWordsRaw NOTIFY voiceTriggerWordsRawChanged)
    Q_PROPERTY(bool listenCaptureMic READ listenCaptureMic WRITE setListenCaptureMic NOTIFY listenCaptureMicChanged)
    Q_PROPERTY(bool listenCaptureSystem READ listenCaptureSystem WRITE setListenCaptureSystem NOTIFY listenCaptureSystemChanged)
    Q_PROPERTY(bool listenUseLibrary READ listenUseLibrary WRITE setListenUseLibrary NOTIFY listenUseLibraryChanged)
    Q_PROPERTY(bool sourceAutoDetectBrowser READ sourceAutoDetectBrowser WRITE setSourceAutoDetectBrowser NOTIFY sourceAutoDetectBrowserChanged)
    Q_PROPERTY(bool trackBrowserTabs READ trackBrowserTabs WRITE setTrackBrowserTabs NOTIFY trackBrowserTabsChanged)
    Q_PROPERTY(bool allowWebSearch READ allowWebSearch WRITE setAllowWebSearch NOTIFY allowWebSearchChanged)
    Q_PROPERTY(QString deepSearchURL READ deepSearchURL WRITE setDeepSearchURL NOTIFY deepSearchURLChanged)
    Q_PROPERTY(bool assistantEnabled READ assistantEnabled WRITE setAssistantEnabled NOTIFY assistantEnabledChanged)
    Q_PROPERTY(QString askEngineRaw READ askEngineRaw WRITE setAskEngineRaw NOTIFY askEngineRawChanged)
    Q_PROPERTY(QString builtinLLMModelRaw READ builtinLLMModelRaw WRITE setBuiltinLLMModelRaw NOTIFY builtinLLMModelRawChanged)
    Q_PROPERTY(qint64 llmIdleUnloadMinutes READ llmIdleUnloadMinutes WRITE setLlmIdleUnloadMinutes NOTIFY llmIdleUnloadMinutesChanged)
    Q_PROPERTY(QString assistantAutonomyRaw READ assistantAutonomyRaw WRITE setAssistantAutonomyRaw NOTIFY assistantAutonomyRawChanged)
    Q_PROPERTY(bool assistantThinking READ assistantThinking WRITE setAssistantThinking NOTIFY assistantThinkingChanged)
    Q_PROPERTY(bool speakAskAnswers READ speakAskAnswers WRITE setSpeakAskAnswers NOTIFY speakAskAnswersChanged)
    Q_PROPERTY(QString ollamaHost READ ollamaHost WRITE setOllamaHost NOTIFY ollamaHostChanged)
    Q_PROPERTY(QString ollamaModelRaw READ ollamaModelRaw WRITE setOllamaModelRaw NOTIFY ollamaModelRawChanged)
    Q_PROPERTY(bool bookContextChain READ bookContextChain WRITE setBookContextChain NOTIFY bookContextChainChanged)
    Q_PROPERTY(QString specializedTranslationModelRaw READ specializedTranslationModelRaw WRITE setSpecializedTranslationModelRaw NOTIFY specializedTranslationModelRawChanged)
    Q_PROPERTY(QString translateGemmaTermsAcceptedVersion READ translateGemmaTermsAcceptedVersion WRITE setTranslateGemmaTermsAcceptedVersion NOTIFY translateGemmaTermsAcceptedVersionChanged)
    Q_PROPERTY(bool preserveCodeSwitching READ preserveCodeSwitching WRITE setPreserveCodeSwitching NOTIFY preserveCodeSwitchingChanged)
    Q_PROPERTY(bool preserveOriginalFormat READ preserveOriginalFormat WRITE setPreserveOriginalFormat NOTIFY preserveOriginalFormatChanged)
    Q_PROPERTY(QString ttsEngineRaw READ ttsEngineRaw WRITE setTtsEngineRaw NOTIFY ttsEngineRawChanged)
    Q_PROPERTY(QString readAloudEngineRaw READ readAloudEngineRaw WRITE setReadAloudEngineRaw NOTIFY readAloudEngineRawChanged)
    Q_PROPERTY(QString supertonicLang READ supertonicLang WRITE setSupertonicLang NOTIFY supertonicLangChanged)
    Q_PROPERTY(QString supertonicGender READ supertonicGender WRITE setSupertonicGender NOTIFY supertonicGenderChanged)
    Q_PROPERTY(qint64 supertonicVoiceIndex READ supertonicVoiceIndex WRITE setSupertonicVoiceIndex NOTIFY supertonicVoiceIndexChanged)
    Q_PROPERTY(double supertonicSpeed READ supertonicSpeed WRITE setSupertonicSpeed NOTIFY supertonicSpeedChanged)
    Q_PROPERTY(qint64 supertonicSteps READ supertonicSteps WRITE setSupertonicSteps NOTIFY supertonicStepsChanged)
    Q_PROPERTY(QString supertonicTermsAcceptedVersion READ supertonicTermsAcceptedVersion WRITE setSupertonicTermsAcceptedVersion NOTIFY supertonicTermsAcceptedVersionChanged)
    Q_PROPERTY(bool qwenSpeechPackEnabled READ qwenSpeechPackEnabled WRITE setQwenSpeechPackEnabled NOTIFY qwenSpeechPackEnabledChanged)
    Q_PROPERTY(QString qwenAudioServerURLRaw READ qwenAudioServerURLRaw WRITE setQwenAudioServerURLRaw NOTIFY qwenAudioServerURLRawChanged)
    Q_PROPERTY(QString qwenASRModeRaw READ qwenASRModeRaw WRITE setQwenASRModeRaw NOTIFY qwenASRModeRawChanged)
    Q_PROPERTY(QString qwenTTSModeRaw READ qwenTTSModeRaw WRITE setQwenTTSModeRaw NOTIFY qwenTTSModeRawChanged)
    Q_PROPERTY(QString qwenTTSVoiceRaw READ qwenTTSVoiceRaw WRITE setQwenTTSVoiceRaw NOTIFY qwenTTSVoiceRawChanged)
    Q_PROPERTY(bool qwenVoiceCloneConsent READ qwenVoiceCloneConsent WRITE setQwenVoiceCloneConsent NOTIFY qwenVoiceCloneConsentChanged)
    Q_PROPERTY(QString modelDownloadRegionRaw READ modelDownloadRegionRaw WRITE setModelDownloadRegionRaw NOTIFY modelDownloadRegionRawChanged)
    Q_PROPERTY(bool useHFMirror READ useHFMirror WRITE setUseHFMirror NOTIFY useHFMirrorChanged)
    Q_PROPERTY(QString hfMirrorURL READ hfMirrorURL WRITE setHfMirrorURL NOTIFY hfMirrorURLChanged)
    Q_PROPERTY(qint64 adaptiveSetupSchemaVersion READ adaptiveSetupSchemaVersion WRITE setAdaptiveSetupSchemaVersion NOTIFY adaptiveSetupSchemaVersionChanged)
    Q_PROPERTY(bool adaptiveSetupInstallCompleted READ adaptiveSetupInstallCompleted WRITE setAdaptiveSetupInstallCompleted NOTIFY adaptiveSetupInstallCompletedChanged)
    Q_PROPERTY(QString adaptiveSetupHardwareFingerprint READ adaptiveSetupHardwareFingerprint WRITE setAdaptiveSetupHardwareFingerprint NOTIFY adaptiveSetupHardwareFingerprintChanged)
    Q_PROPERTY(QString adaptiveSetupTierRaw READ adaptiveSetupTierRaw WRITE setAdaptiveSetupTierRaw NOTIFY adaptiveSetupTierRawChanged)
    Q_PROPERTY(qint64 adaptiveContextTokens READ adaptiveContextTokens WRITE setAdaptiveContextTokens NOTIFY adaptiveContextTokensChanged)
    Q_PROPERTY(QString adaptivePreferredASRModelRaw READ adaptivePreferredASRModelRaw WRITE setAdaptivePreferredASRModelRaw NOTIFY adaptivePreferredASRModelRawChanged)
    Q_PROPERTY(QString adaptivePreferredLLMModelRaw READ adaptivePreferredLLMModelRaw WRITE setAdaptivePreferredLLMModelRaw NOTIFY adaptivePreferredLLMModelRawChanged)
    Q_PROPERTY(QString adaptivePreferredTTSModelRaw READ adaptivePreferredTTSModelRaw WRITE setAdaptivePreferredTTSModelRaw NOTIFY adaptivePreferredTTSModelRawChanged)
    Q_PROPERTY(bool adaptiveASRManualOverride READ adaptiveASRManualOverride WRITE setAdaptiveASRManualOverride NOTIFY adaptiveASRManualOverrideChanged)
    Q_PROPERTY(bool adaptiveLLMManualOverride READ adaptiveLLMManualOverride WRITE setAdaptiveLLMManualOverride NOTIFY adaptiveLLMManualOverrideChanged)
    Q_PROPERTY(bool adaptiveTTSManualOverride READ adaptiveTTSManualOverride WRITE setAdaptiveTTSManualOverride NOTIFY adaptiveTTSManualOverrideChanged)

    // The secrets (keychain only) and the failure of the last secret save.
    Q_PROPERTY(QString braveSearchAPIKey READ braveSearchAPIKey WRITE setBraveSearchAPIKey NOTIFY
                   braveSearchAPIKeyChanged)
    Q_PROPERTY(QString deepSearchAPIKey READ deepSearchAPIKey WRITE setDeepSearchAPIKey NOTIFY deepSearchAPIKeyChanged)
    Q_PROPERTY(QString keychainError READ keychainError NOTIFY keychainErrorChanged)

    // Values derived from settings.
    Q_PROPERTY(QString supertonicVoiceID READ supertonicVoiceID NOTIFY supertonicVoiceIDChanged)
    Q_PROPERTY(QStringList voiceTriggerWords READ voiceTriggerWords NOTIFY voiceTriggerWordsChanged)
    Q_PROPERTY(QString qwenVoiceName READ qwenVoiceName NOTIFY qwenVoiceNameChanged)

public:
    // The process-wide store over the standard user defaults and the system
    // keychain, created on first use (on the main thread) and never released.
    static AppSettings& shared();
    // The roles of the shared store. Handed over by the core wiring before the
    // first use of `shared()`, so the migrations can use them; a later call
    // replaces the roles of the existing store.
    static void setSharedRoles(AppSettingsRoles roles);

    // Both stores come in as references and are kept as plain pointers, so the caller owns them
    // and has to keep them alive longer than this object. The roles are a constructor argument
    // because the migrations run during creation; roles handed to setRoles() afterwards come too
    // late for them. Passing other stores gives an instance separate from shared().
    AppSettings(UserDefaults& defaults, Keychain& keychain, AppSettingsRoles roles = {}, QObject* parent = nullptr);
    // Has to be defined where Secret is complete. The unique_ptr members delete a Secret, and a
    // destructor defaulted here in the header would not compile against the mere declaration.
    ~AppSettings() override;

    // Hands out a mutable store even from a const AppSettings, because only the pointer is const
    // here. A key written through it bypasses the setters, yet observers still hear of it, since
    // the signals follow the change of the key and not the call of a setter.
    UserDefaults& userDefaults() const { return *m_defaults; }
    // Returns a reference to the member itself, so it reflects a later setRoles(). Don't hold on
    // to references to parts of the roles across such a call, because the assignment replaces
    // them.
    const AppSettingsRoles& roles() const { return m_roles; }
    // Replaces the whole set, so a role left empty in the argument is empty afterwards even if it
    // was filled before. Nothing else happens here: no migration runs again and no signal is sent.
    void setRoles(AppSettingsRoles roles) { m_roles = std::move(roles); }

    // Interface
    QString uiLanguageRaw() const;
    // The setter returns nothing, so a caller on another thread must not expect listeners to have
    // run when it returns: the signal is emitted on the main thread. A getter called after the
    // write reads the key itself and doesn't depend on that signal.
    void setUiLanguageRaw(const QString& value);
    QString themeModeRaw() const;
    // Accepts any text, including text that names no theme. Such a value stays stored as it is and
    // is resolved only on reading, where themeMode() turns it into dark. The same split holds for
    // other settings ending in Raw: the store carries text, and its meaning is decided by whoever
    // reads it.
    void setThemeModeRaw(const QString& value);
    bool developerMode() const;
    void setDeveloperMode(bool value);
    bool showModelNames() const;
    void setShowModelNames(bool value);
    bool tintMenuBarWhileRecording() const;
    void setTintMenuBarWhileRecording(bool value);

    // Library
    qint64 historyRetentionDays() const;
    void setHistoryRetentionDays(qint64 value);
    bool keepDictationsInHistory() const;
    void setKeepDictationsInHistory(bool value);
    bool didPurgeLegacyDictations() const;
    // An ordinary stored flag, not a one-way latch: the setter takes false as readily as true, and
    // writing false makes readers see the state from before the flag was set.
    void setDidPurgeLegacyDictations(bool value);

    // Telemetry and diagnostics
    bool betaTelemetryEnabled() const;
    void setBetaTelemetryEnabled(bool value);
    bool betaNoticeShown() const;
    void setBetaNoticeShown(bool value);
    QString diagnosticsUploadURL() const;
    // Kept as text and not as a parsed URL, so the type of the setting says nothing about whether
    // the text is a valid address; that question falls to the code that uses it.
    void setDiagnosticsUploadURL(const QString& value);

    // Transcription, speakers, export and downloads
    QString languageRaw() const;
    void setLanguageRaw(const QString& value);
    QString transcriptionEngineRaw() const;
    // Selects the engine only; the Whisper model is the separate setting whisperModelRaw. For the
    // Whisper family, take the text from whisperEngineValue() rather than typing it, so that
    // writers and comparisons can't drift apart.
    void setTranscriptionEngineRaw(const QString& value);
    QString whisperModelRaw() const;
    void setWhisperModelRaw(const QString& value);
    QString gigaAMMultilingualModeRaw() const;
    void setGigaAMMultilingualModeRaw(const QString& value);
    QString customVocabulary() const;
    void setCustomVocabulary(const QString& value);
    bool autoRouteRussianToGigaAM() const;
    void setAutoRouteRussianToGigaAM(bool value);
    bool fastSpeechEngine() const;
    void setFastSpeechEngine(bool value);
    bool enableDiarization() const;
    void setEnableDiarization(bool value);
    qint64 diarSpeakerCount() const;
    void setDiarSpeakerCount(qint64 value);
    bool diarMaxQuality() const;
    void setDiarMaxQuality(bool value);
    QString diarMethod() const;
    void setDiarMethod(const QString& value);
    bool autoExportSRT() const;
    void setAutoExportSRT(bool value);
    bool autoExportTXT() const;
    // Independent of autoExportSRT, so both formats, one or neither can be switched on. The target
    // folder is a third key, and changing it leaves the two switches as they are.
    void setAutoExportTXT(bool value);
    QString autoExportFolderPath() const;
    void setAutoExportFolderPath(const QString& value);
    bool downloadComments() const;
    void setDownloadComments(bool value);
    qint64 commentsCap() const;
    void setCommentsCap(qint64 value);
    QString watchedFolderPath() const;
    // The path and the switch are two keys written one after the other, with no transaction around
    // them. When setting both, write the path first: a listener that reacts to
    // watchedFolderEnabledChanged then reads the new folder and not the previous one.
    void setWatchedFolderPath(const QString& value);
    bool watchedFolderEnabled() const;
    void setWatchedFolderEnabled(bool value);

    // Dictation, hotkeys and wake words
    QString hotkeyModifierRaw() const;
    void setHotkeyModifierRaw(const QString& value);
    QString dictationLanguageRaw() const;
    // Separate from languageRaw, so a change of the dictation language sends only its own property
    // signal, and code that serves dictation has to watch this one.
    void setDictationLanguageRaw(const QString& value);
    bool removeFillers() const;
    void setRemoveFillers(bool value);
    bool fixPunctuation() const;
    void setFixPunctuation(bool value);
    bool capitalizeSentences() const;
    void setCapitalizeSentences(bool value);
    bool normaliseNumbers() const;
    void setNormaliseNumbers(bool value);
    bool enableVoiceCommands() const;
    void setEnableVoiceCommands(bool value);
    bool contextAwareStyle() const;
    void setContextAwareStyle(bool value);
    bool enableLLMCleanup() const;
    void setEnableLLMCleanup(bool value);
    QString translateHotkeyMapJSON() const;
    // The whole map is one JSON text under one key. Changing a single entry means reading the
    // text, editing it and writing all of it back; if two places do so at the same time, the later
    // write replaces the earlier one, including entries it didn't mean to touch.
    void setTranslateHotkeyMapJSON(const QString& value);
    QString dictationTranslateEngineRaw() const;
    void setDictationTranslateEngineRaw(const QString& value);
    bool soundOnFinish() const;
    void setSoundOnFinish(bool value);
    bool showCursorHUD() const;
    void setShowCursorHUD(bool value);
    bool showFloatingRecorder() const;
    void setShowFloatingRecorder(bool value);
    QString microphoneUID() const;
    void setMicrophoneUID(const QString& value);
    // A chord is stored as two keys, the key and its modifiers, and each write takes effect at
    // once. Between the two writes the store holds a mixed chord, for example the new key with the
    // old modifiers, and a listener may read it in that state. Code that registers hotkeys
    // therefore has to listen to both signals and read both values each time. The ask and captions
    // chords work the same way.
    qint64 listenHotkeyKey() const;
    void setListenHotkeyKey(qint64 value);
    qint64 listenHotkeyMods() const;
    void setListenHotkeyMods(qint64 value);
    qint64 askHotkeyKey() const;
    void setAskHotkeyKey(qint64 value);
    qint64 askHotkeyMods() const;
    void setAskHotkeyMods(qint64 value);
    qint64 captionsHotkeyKey() const;
    void setCaptionsHotkeyKey(qint64 value);
    qint64 captionsHotkeyMods() const;
    void setCaptionsHotkeyMods(qint64 value);
    bool voiceTriggerEnabled() const;
    void setVoiceTriggerEnabled(bool value);
    QString voiceTriggerWordsRaw() const;
    // Takes the list as one comma-separated text, and voiceTriggerWords() cuts it up on reading.
    // The text " Hello Desk,, Stop ,stop" gives "hello desk", "stop" and "stop": the empty piece
    // is dropped, the inner space stays and the duplicate stays too. A phrase may therefore
    // contain spaces but never a comma.
    void setVoiceTriggerWordsRaw(const QString& value);

    // Listening, sources and web search
    bool listenCaptureMic() const;
    void setListenCaptureMic(bool value);
    bool listenCaptureSystem() const;
    // Microphone and system sound are two independent switches, so the stored state can also be
    // both off; code that starts listening has to expect that case.
    void setListenCaptureSystem(bool value);
    bool listenUseLibrary() const;
    void setListenUseLibrary(bool value);
    bool sourceAutoDetectBrowser() const;
    void setSourceAutoDetectBrowser(bool value);
    bool trackBrowserTabs() const;
    void setTrackBrowserTabs(bool value);
    bool allowWebSearch() const;
    // This permission is stored apart from the search key, which lives in the keychain. Having a
    // key doesn't imply permission, and permission doesn't imply a key, so a search has to look at
    // both.
    void setAllowWebSearch(bool value);
    QString deepSearchURL() const;
    // Lives in the user defaults, while the matching deepSearchAPIKey lives in the keychain. When
    // both are set together, the address is readable at once but the key only after its background
    // save, so for a moment the new address stands beside the old key.
    void setDeepSearchURL(const QString& value);

    // Assistant and language model
    bool assistantEnabled() const;
    // Goes beyond storing a flag: the switch also affects the Ask bar and the loaded language
    // model through applyAssistantSwitch(). That makes it an operation with side effects, which
    // belongs on the main thread, unlike the write of a plain setting.
    void setAssistantEnabled(bool value);
    QString askEngineRaw() const;
    void setAskEngineRaw(const QString& value);
    QString builtinLLMModelRaw() const;
    // A key of its own beside ollamaModelRaw, so each runtime has its own model name and a change
    // of askEngineRaw need not overwrite either of them.
    void setBuiltinLLMModelRaw(const QString& value);
    qint64 llmIdleUnloadMinutes() const;
    // The unit is minutes, held in 64 bits. Code that turns it into milliseconds multiplies by
    // 60000, so 5 becomes 300000; an int holds the result only up to 35791 minutes, which matters
    // when it feeds a timer taking an int.
    void setLlmIdleUnloadMinutes(qint64 value);
    QString assistantAutonomyRaw() const;
    void setAssistantAutonomyRaw(const QString& value);
    bool assistantThinking() const;
    void setAssistantThinking(bool value);
    bool speakAskAnswers() const;
    void setSpeakAskAnswers(bool value);
    QString ollamaHost() const;
    void setOllamaHost(const QString& value);
    QString ollamaModelRaw() const;
    void setOllamaModelRaw(const QString& value);

    // Translation
    bool bookContextChain() const;
    void setBookContextChain(bool value);
    QString specializedTranslationModelRaw() const;
    void setSpecializedTranslationModelRaw(const QString& value);
    QString translateGemmaTermsAcceptedVersion() const;
    // Records which version of the terms was accepted instead of a yes or no. When the terms
    // change, the stored text no longer equals the current version and the acceptance can be asked
    // for again; a plain flag could not tell the two apart.
    void setTranslateGemmaTermsAcceptedVersion(const QString& value);
    bool preserveCodeSwitching() const;
    void setPreserveCodeSwitching(bool value);
    bool preserveOriginalFormat() const;
    void setPreserveOriginalFormat(bool value);

    // Voices and the speech server
    QString ttsEngineRaw() const;
    void setTtsEngineRaw(const QString& value);
    QString readAloudEngineRaw() const;
    void setReadAloudEngineRaw(const QString& value);
    QString supertonicLang() const;
    void setSupertonicLang(const QString& value);
    QString supertonicGender() const;
    // Only the exact text "M" selects the male half of supertonicVoiceID(); a lower-case "m", an
    // empty text or anything else leads to "F". With index 3, "M" gives "M3" and "m" gives "F3".
    void setSupertonicGender(const QString& value);
    qint64 supertonicVoiceIndex() const;
    // The stored number may lie outside the usable range, because the clamp is applied when
    // supertonicVoiceID() builds the identifier. With a gender other than "M", 0 gives "F1", 4
    // gives "F4" and 9 gives "F5". Code that needs a usable voice should read the identifier and
    // not this number.
    void setSupertonicVoiceIndex(qint64 value);
    double supertonicSpeed() const;
    void setSupertonicSpeed(double value);
    qint64 supertonicSteps() const;
    void setSupertonicSteps(qint64 value);
    QString supertonicTermsAcceptedVersion() const;
    // Keeps the accepted version as text for the same reason as
    // translateGemmaTermsAcceptedVersion; the two acceptances are separate keys, and one says
    // nothing about the other.
    void setSupertonicTermsAcceptedVersion(const QString& value);
    bool qwenSpeechPackEnabled() const;
    // The master switch for the voice check: while it is off, reapplyQwenVoicePreference() answers
    // false without contacting the speech server, whatever voice and mode are stored.
    void setQwenSpeechPackEnabled(bool value);
    QString qwenAudioServerURLRaw() const;
    void setQwenAudioServerURLRaw(const QString& value);
    QString qwenASRModeRaw() const;
    void setQwenASRModeRaw(const QString& value);
    QString qwenTTSModeRaw() const;
    void setQwenTTSModeRaw(const QString& value);
    QString qwenTTSVoiceRaw() const;
    // Stores the text as given. Code that compares or sends the voice should use qwenVoiceName(),
    // because two spellings of one voice may differ here and still have the same canonical form.
    void setQwenTTSVoiceRaw(const QString& value);
    bool qwenVoiceCloneConsent() const;
    // Consent alone doesn't select the cloned voice: reapplyQwenVoicePreference() also requires a
    // usable recorded reference. Without either of the two it asks for the preset-voice model
    // instead.
    void setQwenVoiceCloneConsent(bool value);

    // Model downloads
    QString modelDownloadRegionRaw() const;
    void setModelDownloadRegionRaw(const QString& value);
    bool useHFMirror() const;
    void setUseHFMirror(bool value);
    QString hfMirrorURL() const;
    // The address and the useHFMirror switch are separate keys, so an address can remain stored
    // while the mirror is off. Read the switch first and don't take a filled address as a sign
    // that the mirror is in use.
    void setHfMirrorURL(const QString& value);

    // Adaptive setup profile
    qint64 adaptiveSetupSchemaVersion() const;
    void setAdaptiveSetupSchemaVersion(qint64 value);
    bool adaptiveSetupInstallCompleted() const;
    void setAdaptiveSetupInstallCompleted(bool value);
    QString adaptiveSetupHardwareFingerprint() const;
    // Text that stands for the hardware the profile was made on. A caller of
    // adaptiveProfileNeedsRescan() brings a fingerprint of its own, so the store doesn't have to
    // detect the hardware to answer.
    void setAdaptiveSetupHardwareFingerprint(const QString& value);
    QString adaptiveSetupTierRaw() const;
    void setAdaptiveSetupTierRaw(const QString& value);
    qint64 adaptiveContextTokens() const;
    void setAdaptiveContextTokens(qint64 value);
    QString adaptivePreferredASRModelRaw() const;
    // The preferred model is recorded apart from the engine settings that are in force, such as
    // transcriptionEngineRaw, so the two can differ. Writing one of these three preferences
    // through its plain setter is not the same as going through applyManualModelChoice() or
    // applyAdaptivePlan(), which take a whole choice.
    void setAdaptivePreferredASRModelRaw(const QString& value);
    QString adaptivePreferredLLMModelRaw() const;
    void setAdaptivePreferredLLMModelRaw(const QString& value);
    QString adaptivePreferredTTSModelRaw() const;
    void setAdaptivePreferredTTSModelRaw(const QString& value);
    bool adaptiveASRManualOverride() const;
    // Each role has its own override flag, so a manual choice for speech recognition can stand
    // while the language model or the voice still follows the plan.
    void setAdaptiveASRManualOverride(bool value);
    bool adaptiveLLMManualOverride() const;
    void setAdaptiveLLMManualOverride(bool value);
    bool adaptiveTTSManualOverride() const;
    void setAdaptiveTTSManualOverride(bool value);

    // Secrets. A save runs in the background; the published value changes only
    // once the keychain holds the new value. When a save fails, the value keeps
    // what the keychain still holds, `keychainError` names the failure and
    // `done` (if given) is called with false. Empty text deletes the item.
    using SaveCompletion = std::function<void(bool saved)>;
    // Returns the published value, not a fresh read of the keychain. Right after a save has been
    // started it may still give the old key: with "abc" stored and "xyz" being saved, it returns
    // "abc" until the keychain holds "xyz", and goes on returning "abc" if the save fails.
    QString braveSearchAPIKey() const;
    // The one-argument form is the one the property needs for WRITE. It gives the caller no
    // result, so a view that uses it learns of a failure through keychainErrorChanged.
    void setBraveSearchAPIKey(const QString& key);
    // For callers that have to know how the save ended, for example to keep an input field open
    // after a failure. The outcome arrives through the callback and not on return. An empty
    // std::function is a legal argument, and since calling one throws, the code behind this has to
    // test it first.
    void setBraveSearchAPIKey(const QString& key, SaveCompletion done);
    QString deepSearchAPIKey() const;
    // Works like the web-search key, but on its own keychain item. Both share one keychainError,
    // so the message alone doesn't tell which of the two saves it belongs to; use the form with a
    // callback where that matters.
    void setDeepSearchAPIKey(const QString& key);
    void setDeepSearchAPIKey(const QString& key, SaveCompletion done);
    // The user message of the last failed secret save; empty after a success.
    QString keychainError() const;

    // "M" when the gender is exactly "M", else "F", followed by the voice
    // index clamped to 1…5.
    QString supertonicVoiceID() const;
    // The wake words: split at commas, each trimmed of spaces and tabs and
    // lower-cased, empty pieces dropped; order and duplicates kept.
    QStringList voiceTriggerWords() const;
    // The stored Qwen voice in its canonical form (read-aloud's voice matcher).
    QString qwenVoiceName() const;

    // The appearance; unknown stored text reads as dark.
    ThemeMode themeMode() const;
    // The typed counterpart of setThemeModeRaw(): with an enum the caller can't store a misspelt
    // name. There is no property for the typed form, so views that follow the appearance listen to
    // themeModeRawChanged.
    void setThemeMode(ThemeMode mode);

    // Restores the dictation key, the three chords and the translate map.
    Q_INVOKABLE void resetHotkeysToDefaults();

    // Tells observers of the whole store that something changed.
    void sendChangeNotification() { emit objectWillChange(); }

    // Adaptive settings state: reading, checking and applying the adaptive
    // setup's model choices. Main thread.
    AdaptiveCurrentEngineSelection currentEngineSelection() const;
    // Static, so the answer rests on the two arguments and not on the settings of some instance.
    // The caller takes the selection from currentEngineSelection() and obtains the verification
    // separately; a selection taken before a setting changed yields an answer about the old state.
    static AdaptiveCurrentSettingsReadiness adaptiveReadiness(const AdaptiveCurrentEngineSelection& selection,
                                                              const AdaptiveLocalEngineVerification& verification);
    // A const question that leaves the stored profile alone. A caller that gets true has to start
    // the new scan itself.
    bool adaptiveProfileNeedsRescan(const QString& hardwareFingerprint) const;
    // Only answers whether the profile for this plan holds, without changing a setting.
    // reconcileProfile() takes the same plan but is not const, so use this one where a mere look
    // at the state must not alter it.
    bool hasVerifiedProfile(const AdaptiveSetupPlanSettings& plan) const;
    bool reconcileProfile(const AdaptiveSetupPlanSettings& plan);
    // Goes from the engines in force to the recorded preferences, the opposite direction to
    // applyAdaptivePlan(). Calling it after the engines have changed by another route brings the
    // records back in line; calling it too early records the previous engines.
    void syncPreferredModelsFromEngines();
    AdaptivePreferenceSnapshot adaptivePreferenceSnapshot() const;
    void clearManualModelOverrides();
    // A plan covers several settings, and each is its own key with its own signal, so listeners
    // can run while only part of the plan is in place. Capture the state with
    // captureAdaptiveSettingsState() beforehand if the step may have to be undone, and look at the
    // returned result rather than assuming the plan took hold.
    AdaptivePreferenceApplyResult applyAdaptivePlan(const AdaptiveSetupPlanSettings& plan);
    // The one implementation behind three public names, so a change to it reaches the callers of
    // completeAdaptiveInstall() and markAdaptiveInstallCompleted() as well. It is not const,
    // unlike hasVerifiedProfile(), so it can't be called through a const store.
    bool matchesAdaptiveSettingsState(const AdaptiveSetupPlanSettings& plan);
    // The names other subsystems use for `matchesAdaptiveSettingsState`.
    bool completeAdaptiveInstall(const AdaptiveSetupPlanSettings& plan) { return matchesAdaptiveSettingsState(plan); }
    bool markAdaptiveInstallCompleted(const AdaptiveSetupPlanSettings& plan)
    {
        // Passes the answer through unchanged, so false here means exactly what it means for
        // matchesAdaptiveSettingsState(), and the caller has to check it before treating the
        // installation as complete.
        return matchesAdaptiveSettingsState(plan);
    }
    // Take the capture before the first change of an attempt. Taken halfway, it would contain
    // settings already altered, and restoring it would bring back that mixture.
    AdaptiveSetupSettingsState captureAdaptiveSettingsState() const;
    // The other half of the capture: it writes settings back, so listeners are told just as they
    // are for ordinary changes. Anything the user changed between the capture and this call is
    // overwritten where the state covers it.
    void restoreAdaptiveSettingsState(const AdaptiveSetupSettingsState& state);
    void applyManualModelChoice(const QString& model, AdaptiveModelRole role);
    // The plan is optional, and an empty one is a valid input with its own meaning, so the
    // implementation has to test it before reading from it. Only the given role is named; a
    // decision about several roles takes one call for each.
    void applyDecision(AdaptiveModelRole role, const std::optional<AdaptiveSetupPlanSettings>& plan);
    // Receives the result of the check instead of making it, which keeps server traffic out of
    // this call. reapplyQwenVoicePreference() is the asynchronous function that obtains such an
    // answer.
    bool preferVerifiedQwenVoice(bool voiceVerified);
    void adoptLegacyManualChoices();
    void applyEngineForRole(const QString& model, AdaptiveModelRole role);

    // The stored value of the Whisper-family engine ("whisper").
    static QString whisperEngineValue();

signals:
    // The change signals carry no value, so a slot has to call the getter, which gives the state
    // at that moment. After two quick changes both calls may read the second value. A new setting
    // needs its property line, getter, setter and signal here, with names that match the property
    // line.
    void uiLanguageRawChanged();
    void themeModeRawChanged();
    void developerModeChanged();
    void showModelNamesChanged();
    void tintMenuBarWhileRecordingChanged();
    void historyRetentionDaysChanged();
    void keepDictationsInHistoryChanged();
    void didPurgeLegacyDictationsChanged();
    void betaTelemetryEnabledChanged();
    void betaNoticeShownChanged();
    void diagnosticsUploadURLChanged();
    void languageRawChanged();
    void transcriptionEngineRawChanged();
    void whisperModelRawChanged();
    void gigaAMMultilingualModeRawChanged();
    void customVocabularyChanged();
    void autoRouteRussianToGigaAMChanged();
    void fastSpeechEngineChanged();
    void enableDiarizationChanged();
    void diarSpeakerCountChanged();
    void diarMaxQualityChanged();
    void diarMethodChanged();
    void autoExportSRTChanged();
    void autoExportTXTChanged();
    void autoExportFolderPathChanged();
    void downloadCommentsChanged();
    void commentsCapChanged();
    void watchedFolderPathChanged();
    void watchedFolderEnabledChanged();
    void hotkeyModifierRawChanged();
    void dictationLanguageRawChanged();
    void removeFillersChanged();
    void fixPunctuationChanged();
    void capitalizeSentencesChanged();
    void normaliseNumbersChanged();
    void enableVoiceCommandsChanged();
    void contextAwareStyleChanged();
    void enableLLMCleanupChanged();
    void translateHotkeyMapJSONChanged();
    void dictationTranslateEngineRawChanged();
    void soundOnFinishChanged();
    void showCursorHUDChanged();
    void showFloatingRecorderChanged();
    void microphoneUIDChanged();
    void listenHotkeyKeyChanged();
    void listenHotkeyModsChanged();
    void askHotkeyKeyChanged();
    void askHotkeyModsChanged();
    void captionsHotkeyKeyChanged();
    void captionsHotkeyModsChanged();
    void voiceTriggerEnabledChanged();
    void voiceTriggerWordsRawChanged();
    void listenCaptureMicChanged();
    void listenCaptureSystemChanged();
    void listenUseLibraryChanged();
    void sourceAutoDetectBrowserChanged();
    void trackBrowserTabsChanged();
    void allowWebSearchChanged();
    void deepSearchURLChanged();
    void assistantEnabledChanged();
    void askEngineRawChanged();
    void builtinLLMModelRawChanged();
    void llmIdleUnloadMinutesChanged();
    void assistantAutonomyRawChanged();
    void assistantThinkingChanged();
    void speakAskAnswersChanged();
    void ollamaHostChanged();
    void ollamaModelRawChanged();
    void bookContextChainChanged();
    void specializedTranslationModelRawChanged();
    void translateGemmaTermsAcceptedVersionChanged();
    void preserveCodeSwitchingChanged();
    void preserveOriginalFormatChanged();
    void ttsEngineRawChanged();
    void readAloudEngineRawChanged();
    void supertonicLangChanged();
    void supertonicGenderChanged();
    void supertonicVoiceIndexChanged();
    void supertonicSpeedChanged();
    void supertonicStepsChanged();
    void supertonicTermsAcceptedVersionChanged();
    void qwenSpeechPackEnabledChanged();
    void qwenAudioServerURLRawChanged();
    void qwenASRModeRawChanged();
    void qwenTTSModeRawChanged();
    void qwenTTSVoiceRawChanged();
    void qwenVoiceCloneConsentChanged();
    void modelDownloadRegionRawChanged();
    void useHFMirrorChanged();
    void hfMirrorURLChanged();
    void adaptiveSetupSchemaVersionChanged();
    void adaptiveSetupInstallCompletedChanged();
    void adaptiveSetupHardwareFingerprintChanged();
    void adaptiveSetupTierRawChanged();
    void adaptiveContextTokensChanged();
    void adaptivePreferredASRModelRawChanged();
    void adaptivePreferredLLMModelRawChanged();
    void adaptivePreferredTTSModelRawChanged();
    void adaptiveASRManualOverrideChanged();
    void adaptiveLLMManualOverrideChanged();
    void adaptiveTTSManualOverrideChanged();
    // The secrets have no key in the user defaults, so this signal can't come from the observation
    // of the defaults; it follows the publishing of a value after loading or a successful save.
    void braveSearchAPIKeyChanged();
    void deepSearchAPIKeyChanged();
    // The property has no WRITE, so views can show the message but not clear it; a later
    // successful save is what empties it.
    void keychainErrorChanged();
    // The identifier depends on two settings, the gender and the index, so a change of either has
    // to lead here. The text need not differ each time: moving the index from 5 to 7 leaves "F5"
    // as it was.
    void supertonicVoiceIDChanged();
    // Belongs to the list computed from voiceTriggerWordsRaw. A view bound to the list relies on
    // this signal, because a binding follows the NOTIFY signal of the property it reads and not
    // that of the raw text.
    void voiceTriggerWordsChanged();
    void qwenVoiceNameChanged();
    // Any setting changed (after the property's own signal), or an operation
    // asked observers of the whole store to refresh.
    void objectWillChange();

private:
    // Declared here and defined elsewhere, so its fields can change without affecting the users of
    // this header. Both secrets use the same type, which lets one set of helpers serve them.
    struct Secret;

    // Creation.
    void moveAndLoadSecrets();
    // Comes after the secrets have been moved and loaded. Migrations read and write the same keys
    // as the properties, so a reader that got in before this step could act on a value that is
    // about to be replaced.
    void runMigrations();
    // This observation connects writes with signals. Without it the setters would still store
    // their values and the getters would still return them, but bound views would not refresh.
    void observeDefaults();
    // Turns the name of a changed key into the signal of its property, then objectWillChange. Keys
    // that feed a derived value need a second signal: a change of the stored gender concerns
    // supertonicGender and supertonicVoiceID alike. A key added to the settings has to be known
    // here too, or its property would stay silent.
    void keyChanged(const QString& key);

    // Secrets.
    void saveSecret(Secret& secret, const QString& value, SaveCompletion done);
    // Brings the keychain item into the published value that the getter returns. It has to follow
    // moveLegacySecret(): loaded first, a secret that exists only as a legacy copy would be
    // published as empty.
    void loadSecret(Secret& secret);
    // Takes one secret at a time, so a legacy copy of one key is handled independently of the
    // other. It runs before the load, so that the load finds the moved value in the keychain.
    void moveLegacySecret(Secret& secret);
    // Receives neither a value nor a callback, so whatever it works on has to be held in the
    // Secret or the store already when it is called.
    void pumpSecret(Secret& secret);
    // The step that makes a value visible to the getter. For a save it must come after the
    // keychain has accepted the value; publishing earlier would show a key that is lost again if
    // the save fails.
    void publishSecret(Secret& secret, const QString& value);
    // Takes the key of a message and not the finished text; keychainError() hands the user the
    // message that belongs to it.
    void setKeychainError(const QString& messageKey);

    // The assistant switch: installs or removes the Ask bar and unloads the
    // language model when it is turned off.
    void applyAssistantSwitch(bool enabled);

    // The migrations, in the order creation runs them.
    void resetUnnoticedTelemetry();
    // The order matters because the store keeps no copies: a migration reads what those before it
    // have just written. Put a new one where its input is already in its final form. A later
    // launch creates the store again over the same defaults, so a migration also has to recognise
    // settings it has already dealt with and leave a newer choice of the user alone.
    void keepDictationsForOnboardedUsers();
    void restoreSettingsAfterInterruptedDub();
    void seedTranslateMap();
    void upgradeWakeWords();
    void canonicalizeQwenVoice();
    void replaceRetiredBuiltinModels();
    void migrateExternalRuntimesToBuiltIn();
    void retireLegacyAskEngine();
    void releaseUntouchedLanguageModelDefault();
    void migrateArbitraryMirrorToRegions();

    // Counted in bytes, which calls for 64 bits: 16 GiB is 17179869184, while an unsigned 32-bit
    // number ends at 4294967295. Compare it with thresholds in bytes that are computed in 64 bits
    // as well.
    quint64 physicalMemoryBytes() const;

    // Not owned and never deleted here. userDefaults() dereferences the pointer without a test, so
    // it has to be set from the first moment of construction.
    UserDefaults* m_defaults;
    Keychain* m_keychain;
    AppSettingsRoles m_roles;
    // Each secret sits in its own heap object, so its address stays the same while the store lives
    // and the helpers can work on it by reference.
    std::unique_ptr<Secret> m_brave;
    std::unique_ptr<Secret> m_deepSearch;
    // One field for both secrets, so a newer result replaces the older one. Empty stands for no
    // failure to report.
    QString m_keychainErrorKey;
    // Starts at 0, the value it has before observeDefaults() has run.
    int m_observerId = 0;
};

// Whether the Qwen voice that the settings call for is ready on the local
// speech server: false at once when the speech pack is off; otherwise asks the
// server's client for the cloned-voice model (consent given and a usable
// reference recorded) or the preset-voice model. `done` runs on the main thread.
void reapplyQwenVoicePreference(AppSettings& settings, std::function<void(bool ready)> done);

} // namespace qm
