/*
 * Keeps the application's preferences in a UserDefaults store and two search keys in a keychain,
 * and turns changes of stored keys into Qt signals. The plain setters only write; an observer
 * registered in the constructor receives the changed key, moves to the object's thread if needed
 * and emits the signals that one table lists for it, followed by objectWillChange. Values are read
 * from the store at each call, and derived values are computed from them without being stored. The
 * shared instance is built on first use from roles set aside under a mutex. Switching the
 * assistant also installs or tears down the Ask bar.
 */
#include "core/AppSettings.h"

#include "core/AppSettingsSecret.h"

#include "core/HotkeyModifier.h"
#include "core/HotkeyModifierMask.h"
#include "core/QuillmarshLog.h"
#include "core/SettingsKeys.h"
#include "core/TranslateHotkeyMap.h"
#include "base/MainThread.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unistd.h>

namespace qm {

namespace {

// Guards the roles returned by pendingSharedRoles, which one thread may replace while another
// copies them to build the shared instance.
std::mutex g_sharedRolesMutex;
// The static inside the function is built at first use, so setSharedRoles works even when it is
// called during static initialisation. The returned reference is to shared state: hold
// g_sharedRolesMutex for as long as it is used.
AppSettingsRoles& pendingSharedRoles()
{
    static AppSettingsRoles roles;
    return roles;
}
// Null until shared() has built the instance. It lets setSharedRoles find an existing instance
// without creating one as a side effect.
std::atomic<AppSettings*> g_shared{nullptr};

using ChangeSignal = void (AppSettings::*)();

// Which signals a change of each key emits.
const QHash<QString, QList<ChangeSignal>>& signalsByKey()
{
    // Built once, on the first call, and C++ makes other threads wait until that is done. Nothing
    // changes the table afterwards, so the observer can search it from any thread without a lock.
    static const QHash<QString, QList<ChangeSignal>> table = [] {
        // Each row pairs a stored key with one signal, and a key may have several rows. A new
        // setting needs a row here besides its accessors, because observeDefaults ignores a key
        // that the table lacks.
        const std::pair<const char*, ChangeSignal> rows[] = {
        {SettingsKeys::uiLanguageRaw.rawName(), &AppSettings::uiLanguageRawChanged},
        {SettingsKeys::themeModeRaw.rawName(), &AppSettings::themeModeRawChanged},
        {SettingsKeys::developerMode.rawName(), &AppSettings::developerModeChanged},
        {SettingsKeys::showModelNames.rawName(), &AppSettings::showModelNamesChanged},
        {SettingsKeys::tintMenuBarWhileRecording.rawName(), &AppSettings::tintMenuBarWhileRecordingChanged},
        {SettingsKeys::historyRetentionDays.rawName(), &AppSettings::historyRetentionDaysChanged},
        {SettingsKeys::keepDictationsInHistory.rawName(), &AppSettings::keepDictationsInHistoryChanged},
        {SettingsKeys::didPurgeLegacyDictations.rawName(), &AppSettings::didPurgeLegacyDictationsChanged},
        {SettingsKeys::betaTelemetryEnabled.rawName(), &AppSettings::betaTelemetryEnabledChanged},
        {SettingsKeys::betaNoticeShown.rawName(), &AppSettings::betaNoticeShownChanged},
        {SettingsKeys::diagnosticsUploadURL.rawName(), &AppSettings::diagnosticsUploadURLChanged},
        {SettingsKeys::languageRaw.rawName(), &AppSettings::languageRawChanged},
        {SettingsKeys::transcriptionEngineRaw.rawName(), &AppSettings::transcriptionEngineRawChanged},
        {SettingsKeys::whisperModelRaw.rawName(), &AppSettings::whisperModelRawChanged},
        {SettingsKeys::gigaAMMultilingualModeRaw.rawName(), &AppSettings::gigaAMMultilingualModeRawChanged},
        {SettingsKeys::customVocabulary.rawName(), &AppSettings::customVocabularyChanged},
        {SettingsKeys::autoRouteRussianToGigaAM.rawName(), &AppSettings::autoRouteRussianToGigaAMChanged},
        {SettingsKeys::fastSpeechEngine.rawName(), &AppSettings::fastSpeechEngineChanged},
        {SettingsKeys::enableDiarization.rawName(), &AppSettings::enableDiarizationChanged},
        {SettingsKeys::diarSpeakerCount.rawName(), &AppSettings::diarSpeakerCountChanged},
        {SettingsKeys::diarMaxQuality.rawName(), &AppSettings::diarMaxQualityChanged},
        {SettingsKeys::diarMethod.rawName(), &AppSettings::diarMethodChanged},
        {SettingsKeys::autoExportSRT.rawName(), &AppSettings::autoExportSRTChanged},
        {SettingsKeys::autoExportTXT.rawName(), &AppSettings::autoExportTXTChanged},
        {SettingsKeys::autoExportFolderPath.rawName(), &AppSettings::autoExportFolderPathChanged},
        {SettingsKeys::downloadComments.rawName(), &AppSettings::downloadCommentsChanged},
        {SettingsKeys::commentsCap.rawName(), &AppSettings::commentsCapChanged},
        {SettingsKeys::watchedFolderPath.rawName(), &AppSettings::watchedFolderPathChanged},
        {SettingsKeys::watchedFolderEnabled.rawName(), &AppSettings::watchedFolderEnabledChanged},
        {SettingsKeys::hotkeyModifierRaw.rawName(), &AppSettings::hotkeyModifierRawChanged},
        {SettingsKeys::dictationLanguageRaw.rawName(), &AppSettings::dictationLanguageRawChanged},
        {SettingsKeys::removeFillers.rawName(), &AppSettings::removeFillersChanged},
        {SettingsKeys::fixPunctuation.rawName(), &AppSettings::fixPunctuationChanged},
        {SettingsKeys::capitalizeSentences.rawName(), &AppSettings::capitalizeSentencesChanged},
        {SettingsKeys::normaliseNumbers.rawName(), &AppSettings::normaliseNumbersChanged},
        {SettingsKeys::enableVoiceCommands.rawName(), &AppSettings::enableVoiceCommandsChanged},
        {SettingsKeys::contextAwareStyle.rawName(), &AppSettings::contextAwareStyleChanged},
        {SettingsKeys::enableLLMCleanup.rawName(), &AppSettings::enableLLMCleanupChanged},
        {SettingsKeys::translateHotkeyMapJSON.rawName(), &AppSettings::translateHotkeyMapJSONChanged},
        {SettingsKeys::dictationTranslateEngineRaw.rawName(), &AppSettings::dictationTranslateEngineRawChanged},
        {SettingsKeys::soundOnFinish.rawName(), &AppSettings::soundOnFinishChanged},
        {SettingsKeys::showCursorHUD.rawName(), &AppSettings::showCursorHUDChanged},
        {SettingsKeys::showFloatingRecorder.rawName(), &AppSettings::showFloatingRecorderChanged},
        {SettingsKeys::microphoneUID.rawName(), &AppSettings::microphoneUIDChanged},
        {SettingsKeys::listenHotkeyKey.rawName(), &AppSettings::listenHotkeyKeyChanged},
        {SettingsKeys::listenHotkeyMods.rawName(), &AppSettings::listenHotkeyModsChanged},
        {SettingsKeys::askHotkeyKey.rawName(), &AppSettings::askHotkeyKeyChanged},
        {SettingsKeys::askHotkeyMods.rawName(), &AppSettings::askHotkeyModsChanged},
        {SettingsKeys::captionsHotkeyKey.rawName(), &AppSettings::captionsHotkeyKeyChanged},
        {SettingsKeys::captionsHotkeyMods.rawName(), &AppSettings::captionsHotkeyModsChanged},
        {SettingsKeys::voiceTriggerEnabled.rawName(), &AppSettings::voiceTriggerEnabledChanged},
        {SettingsKeys::voiceTriggerWordsRaw.rawName(), &AppSettings::voiceTriggerWordsRawChanged},
        {SettingsKeys::listenCaptureMic.rawName(), &AppSettings::listenCaptureMicChanged},
        {SettingsKeys::listenCaptureSystem.rawName(), &AppSettings::listenCaptureSystemChanged},
        {SettingsKeys::listenUseLibrary.rawName(), &AppSettings::listenUseLibraryChanged},
        {SettingsKeys::sourceAutoDetectBrowser.rawName(), &AppSettings::sourceAutoDetectBrowserChanged},
        {SettingsKeys::trackBrowserTabs.rawName(), &AppSettings::trackBrowserTabsChanged},
        {SettingsKeys::allowWebSearch.rawName(), &AppSettings::allowWebSearchChanged},
        {SettingsKeys::deepSearchURL.rawName(), &AppSettings::deepSearchURLChanged},
        {SettingsKeys::assistantEnabled.rawName(), &AppSettings::assistantEnabledChanged},
        {SettingsKeys::askEngineRaw.rawName(), &AppSettings::askEngineRawChanged},
        {SettingsKeys::builtinLLMModelRaw.rawName(), &AppSettings::builtinLLMModelRawChanged},
        {SettingsKeys::llmIdleUnloadMinutes.rawName(), &AppSettings::llmIdleUnloadMinutesChanged},
        {SettingsKeys::assistantAutonomyRaw.rawName(), &AppSettings::assistantAutonomyRawChanged},
        {SettingsKeys::assistantThinking.rawName(), &AppSettings::assistantThinkingChanged},
        {SettingsKeys::speakAskAnswers.rawName(), &AppSettings::speakAskAnswersChanged},
        {SettingsKeys::ollamaHost.rawName(), &AppSettings::ollamaHostChanged},
        {SettingsKeys::ollamaModelRaw.rawName(), &AppSettings::ollamaModelRawChanged},
        {SettingsKeys::bookContextChain.rawName(), &AppSettings::bookContextChainChanged},
        {SettingsKeys::specializedTranslationModelRaw.rawName(), &AppSettings::specializedTranslationModelRawChanged},
        {SettingsKeys::translateGemmaTermsAcceptedVersion.rawName(), &AppSettings::translateGemmaTermsAcceptedVersionChanged},
        {SettingsKeys::preserveCodeSwitching.rawName(), &AppSettings::preserveCodeSwitchingChanged},
        {SettingsKeys::preserveOriginalFormat.rawName(), &AppSettings::preserveOriginalFormatChanged},
        {SettingsKeys::ttsEngineRaw.rawName(), &AppSettings::ttsEngineRawChanged},
        {SettingsKeys::readAloudEngineRaw.rawName(), &AppSettings::readAloudEngineRawChanged},
        {SettingsKeys::supertonicLang.rawName(), &AppSettings::supertonicLangChanged},
        {SettingsKeys::supertonicGender.rawName(), &AppSettings::supertonicGenderChanged},
        {SettingsKeys::supertonicVoiceIndex.rawName(), &AppSettings::supertonicVoiceIndexChanged},
        {SettingsKeys::supertonicSpeed.rawName(), &AppSettings::supertonicSpeedChanged},
        {SettingsKeys::supertonicSteps.rawName(), &AppSettings::supertonicStepsChanged},
        {SettingsKeys::supertonicTermsAcceptedVersion.rawName(), &AppSettings::supertonicTermsAcceptedVersionChanged},
        {SettingsKeys::qwenSpeechPackEnabled.rawName(), &AppSettings::qwenSpeechPackEnabledChanged},
        {SettingsKeys::qwenAudioServerURLRaw.rawName(), &AppSettings::qwenAudioServerURLRawChanged},
        {SettingsKeys::qwenASRModeRaw.rawName(), &AppSettings::qwenASRModeRawChanged},
        {SettingsKeys::qwenTTSModeRaw.rawName(), &AppSettings::qwenTTSModeRawChanged},
        {SettingsKeys::qwenTTSVoiceRaw.rawName(), &AppSettings::qwenTTSVoiceRawChanged},
        {SettingsKeys::qwenVoiceCloneConsent.rawName(), &AppSettings::qwenVoiceCloneConsentChanged},
        {SettingsKeys::modelDownloadRegionRaw.rawName(), &AppSettings::modelDownloadRegionRawChanged},
        {SettingsKeys::useHFMirror.rawName(), &AppSettings::useHFMirrorChanged},
        {SettingsKeys::hfMirrorURL.rawName(), &AppSettings::hfMirrorURLChanged},
        {SettingsKeys::adaptiveSetupSchemaVersion.rawName(), &AppSettings::adaptiveSetupSchemaVersionChanged},
        {SettingsKeys::adaptiveSetupInstallCompleted.rawName(), &AppSettings::adaptiveSetupInstallCompletedChanged},
        {SettingsKeys::adaptiveSetupHardwareFingerprint.rawName(), &AppSettings::adaptiveSetupHardwareFingerprintChanged},
        {SettingsKeys::adaptiveSetupTierRaw.rawName(), &AppSettings::adaptiveSetupTierRawChanged},
        {SettingsKeys::adaptiveContextTokens.rawName(), &AppSettings::adaptiveContextTokensChanged},
        {SettingsKeys::adaptivePreferredASRModelRaw.rawName(), &AppSettings::adaptivePreferredASRModelRawChanged},
        {SettingsKeys::adaptivePreferredLLMModelRaw.rawName(), &AppSettings::adaptivePreferredLLMModelRawChanged},
        {SettingsKeys::adaptivePreferredTTSModelRaw.rawName(), &AppSettings::adaptivePreferredTTSModelRawChanged},
        {SettingsKeys::adaptiveASRManualOverride.rawName(), &AppSettings::adaptiveASRManualOverrideChanged},
        {SettingsKeys::adaptiveLLMManualOverride.rawName(), &AppSettings::adaptiveLLMManualOverrideChanged},
        {SettingsKeys::adaptiveTTSManualOverride.rawName(), &AppSettings::adaptiveTTSManualOverrideChanged},
            {SettingsKeys::supertonicGender.rawName(), &AppSettings::supertonicVoiceIDChanged},
            {SettingsKeys::supertonicVoiceIndex.rawName(), &AppSettings::supertonicVoiceIDChanged},
            {SettingsKeys::voiceTriggerWordsRaw.rawName(), &AppSettings::voiceTriggerWordsChanged},
            {SettingsKeys::qwenTTSVoiceRaw.rawName(), &AppSettings::qwenVoiceNameChanged},
        };
        QHash<QString, QList<ChangeSignal>> out;
        // Appending, rather than inserting, keeps all signals of a repeated key, in row order.
        // supertonicVoiceIndex ends up with supertonicVoiceIndexChanged followed by
        // supertonicVoiceIDChanged, since the derived voice ID depends on the index as well as on
        // the gender.
        for (const auto& [key, signal] : rows)
            out[QString::fromLatin1(key)].append(signal);
        return out;
    }();
    return table;
}

constexpr const char* braveFailureText = "The web search key could not be saved to the keychain.";
constexpr const char* deepSearchFailureText = "The deep search key could not be saved to the keychain.";

} // namespace

// ---------------------------------------------------------------- creation

AppSettings& AppSettings::shared()
{
    // The initialiser runs once even when several threads arrive together; the others wait for it.
    // The instance is held by a plain pointer that nothing here deletes, so it is not destroyed
    // with the other statics at exit and late callers still find it.
    static AppSettings* const instance = [] {
        AppSettingsRoles roles;
        {
            // The roles are copied under the lock and the lock is released before the constructor
            // runs, so migrations and keychain work do not happen while the mutex is held.
            std::lock_guard lock(g_sharedRolesMutex);
            roles = pendingSharedRoles();
        }
        auto* settings = new AppSettings(UserDefaults::standard(), Keychain::system(), std::move(roles));
        // Views and controllers use the store on the main thread, whichever
        // thread touched it first.
        if (auto* app = QCoreApplication::instance(); app && settings->thread() != app->thread())
            settings->moveToThread(app->thread());
        // Published last, after construction and the move to the application's thread, so a thread
        // that loads a non-null pointer sees a fully built object.
        g_shared.store(settings);
        return settings;
    }();
    return *instance;
}

// Serves both cases: the roles are set aside for an instance that is yet to be built, and are also
// handed to the instance if there already is one. Calling it before the first shared() means that
// the constructor starts with the right roles.
void AppSettings::setSharedRoles(AppSettingsRoles roles)
{
    {
        std::lock_guard lock(g_sharedRolesMutex);
        // A copy, not a move, because the same argument may still be passed on to the existing
        // instance below.
        pendingSharedRoles() = roles;
    }
    // The mutex is already released here, so setRoles runs without it.
    if (AppSettings* settings = g_shared.load())
        settings->setRoles(std::move(roles));
}

// Both stores are kept as pointers and not owned, so they must outlive this object; the destructor
// still uses the defaults. Each Secret ties a keychain item name to its legacy settings key, its
// failure text and the signal that reports its change. The body works in a fixed order: secrets,
// migrations, then observation.
AppSettings::AppSettings(UserDefaults& defaults, Keychain& keychain, AppSettingsRoles roles, QObject* parent)
    : QObject(parent)
    , m_defaults(&defaults)
    , m_keychain(&keychain)
    , m_roles(std::move(roles))
    , m_brave(new Secret{QStringLiteral("brave-api-key"), &SettingsKeys::legacyBraveAPIKey, "Brave",
                         braveFailureText, &AppSettings::braveSearchAPIKeyChanged, {}, {}, false})
    , m_deepSearch(new Secret{QStringLiteral("deepsearch-api-key"), &SettingsKeys::legacyDeepSearchAPIKey,
                              "DeepSearch", deepSearchFailureText, &AppSettings::deepSearchAPIKeyChanged, {}, {},
                              false})
{
    // The secrets start empty; their keychain work completes on the main thread.
    if (isMainThread()) {
        // On the main thread this finishes before the migrations start. On another thread the work
        // is only queued, so the constructor can return while the secrets are still empty.
        moveAndLoadSecrets();
    } else {
        // The object may be destroyed before the queued task runs. The QPointer becomes null in
        // that case and the task does nothing, where a captured plain pointer would dangle.
        postToMainThread([self = QPointer<AppSettings>(this)] {
            if (self)
                self->moveAndLoadSecrets();
        });
    }
    // Runs before the observer is registered, so values that a migration rewrites do not pass
    // through keyChanged. Swapping these two calls would announce them as changes.
    runMigrations();
    observeDefaults();
}

AppSettings::~AppSettings()
{
    // The observer holds a plain pointer to this object. Left registered, it would be called on a
    // destroyed object at the next change in the store, which lives longer.
    m_defaults->removeObserver(m_observerId);
}

void AppSettings::observeDefaults()
{
    // The id is kept because the destructor needs it to remove the observer. The callback makes no
    // assumption about the thread it is called on and sorts that out itself.
    m_observerId = m_defaults->addObserver([this](const QString& key) {
        // Keys without a row are dropped before any change of thread, so unrelated entries in the
        // store neither queue an event nor raise objectWillChange.
        if (!signalsByKey().contains(key))
            return;
        // On the object's own thread the signals go out at once, before the callback returns. From
        // any other thread the call is queued to the object's event loop, with the key captured by
        // value because the reference may not last that long. The test uses thread(), so it stays
        // right after shared() has moved the object.
        if (QThread::currentThread() == thread())
            keyChanged(key);
        else
            QMetaObject::invokeMethod(this, [this, key] { keyChanged(key); }, Qt::QueuedConnection);
    });
}

// Runs on the object's thread by either route, so slots connected directly to these signals run
// there too.
void AppSettings::keyChanged(const QString& key)
{
    // value() returns a copy of the list, so a slot that causes another change cannot disturb this
    // loop. The signals are stored as member pointers and are called like ordinary methods, as
    // emit itself expands to nothing.
    for (ChangeSignal signal : signalsByKey().value(key))
        emit(this->*signal)();
    // Sent once for each changed key, however many signals the key has, and after the specific
    // ones. A change of supertonicGender gives supertonicGenderChanged, supertonicVoiceIDChanged
    // and then this.
    emit objectWillChange();
}

quint64 AppSettings::physicalMemoryBytes() const
{
    // An amount given through the roles takes the place of the machine's own, so code that depends
    // on memory size can be run with a chosen figure.
    if (m_roles.physicalMemoryBytes)
        return *m_roles.physicalMemoryBytes;
    // sysconf answers -1 when it cannot tell, which is why both results stay signed until they
    // have been tested.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // The result is 0 when the size is unknown, so callers must not read 0 as a very small
    // machine. The factors are widened before the multiplication, which keeps the product from
    // overflowing a 32-bit long: 4194304 pages of 4096 bytes give 17179869184 bytes.
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
}

// Takes the default of transcriptionEngineRaw as the answer, whatever is stored at the moment.
// Changing that default therefore also changes what this method returns.
QString AppSettings::whisperEngineValue()
{
    return SettingsKeys::transcriptionEngineRaw.defaultValue();
}

// ---------------------------------------------------------------- settings

#define QM_SETTING_ACCESSORS(Type, Param, name, setter)                                                              \
    Type AppSettings::name() const { return SettingsKeys::name.read(*m_defaults); }                                \
    void AppSettings::setter(Param value) { SettingsKeys::name.write(*m_defaults, value); }

// Each line expands to a getter and a setter that go straight to the entry of the same name in
// SettingsKeys, so the name must match there. Nothing is cached: a value changed elsewhere in the
// store shows at the next read. Type and Param differ for strings, which are returned by value but
// taken by const reference. The setters emit nothing themselves; signals come from the observer.
QM_SETTING_ACCESSORS(QString, const QString&, uiLanguageRaw, setUiLanguageRaw)
QM_SETTING_ACCESSORS(QString, const QString&, themeModeRaw, setThemeModeRaw)
QM_SETTING_ACCESSORS(bool, bool, developerMode, setDeveloperMode)
QM_SETTING_ACCESSORS(bool, bool, showModelNames, setShowModelNames)
QM_SETTING_ACCESSORS(bool, bool, tintMenuBarWhileRecording, setTintMenuBarWhileRecording)
QM_SETTING_ACCESSORS(qint64, qint64, historyRetentionDays, setHistoryRetentionDays)
QM_SETTING_ACCESSORS(bool, bool, keepDictationsInHistory, setKeepDictationsInHistory)
QM_SETTING_ACCESSORS(bool, bool, didPurgeLegacyDictations, setDidPurgeLegacyDictations)
QM_SETTING_ACCESSORS(bool, bool, betaTelemetryEnabled, setBetaTelemetryEnabled)
QM_SETTING_ACCESSORS(bool, bool, betaNoticeShown, setBetaNoticeShown)
QM_SETTING_ACCESSORS(QString, const QString&, diagnosticsUploadURL, setDiagnosticsUploadURL)
QM_SETTING_ACCESSORS(QString, const QString&, languageRaw, setLanguageRaw)
QM_SETTING_ACCESSORS(QString, const QString&, transcriptionEngineRaw, setTranscriptionEngineRaw)
QM_SETTING_ACCESSORS(QString, const QString&, whisperModelRaw, setWhisperModelRaw)
QM_SETTING_ACCESSORS(QString, const QString&, gigaAMMultilingualModeRaw, setGigaAMMultilingualModeRaw)
QM_SETTING_ACCESSORS(QString, const QString&, customVocabulary, setCustomVocabulary)
QM_SETTING_ACCESSORS(bool, bool, autoRouteRussianToGigaAM, setAutoRouteRussianToGigaAM)
QM_SETTING_ACCESSORS(bool, bool, fastSpeechEngine, setFastSpeechEngine)
QM_SETTING_ACCESSORS(bool, bool, enableDiarization, setEnableDiarization)
QM_SETTING_ACCESSORS(qint64, qint64, diarSpeakerCount, setDiarSpeakerCount)
QM_SETTING_ACCESSORS(bool, bool, diarMaxQuality, setDiarMaxQuality)
QM_SETTING_ACCESSORS(QString, const QString&, diarMethod, setDiarMethod)
QM_SETTING_ACCESSORS(bool, bool, autoExportSRT, setAutoExportSRT)
QM_SETTING_ACCESSORS(bool, bool, autoExportTXT, setAutoExportTXT)
QM_SETTING_ACCESSORS(QString, const QString&, autoExportFolderPath, setAutoExportFolderPath)
QM_SETTING_ACCESSORS(bool, bool, downloadComments, setDownloadComments)
QM_SETTING_ACCESSORS(qint64, qint64, commentsCap, setCommentsCap)
QM_SETTING_ACCESSORS(QString, const QString&, watchedFolderPath, setWatchedFolderPath)
QM_SETTING_ACCESSORS(bool, bool, watchedFolderEnabled, setWatchedFolderEnabled)
QM_SETTING_ACCESSORS(QString, const QString&, hotkeyModifierRaw, setHotkeyModifierRaw)
QM_SETTING_ACCESSORS(QString, const QString&, dictationLanguageRaw, setDictationLanguageRaw)
QM_SETTING_ACCESSORS(bool, bool, removeFillers, setRemoveFillers)
QM_SETTING_ACCESSORS(bool, bool, fixPunctuation, setFixPunctuation)
QM_SETTING_ACCESSORS(bool, bool, capitalizeSentences, setCapitalizeSentences)
QM_SETTING_ACCESSORS(bool, bool, normaliseNumbers, setNormaliseNumbers)
QM_SETTING_ACCESSORS(bool, bool, enableVoiceCommands, setEnableVoiceCommands)
QM_SETTING_ACCESSORS(bool, bool, contextAwareStyle, setContextAwareStyle)
QM_SETTING_ACCESSORS(bool, bool, enableLLMCleanup, setEnableLLMCleanup)
QM_SETTING_ACCESSORS(QString, const QString&, translateHotkeyMapJSON, setTranslateHotkeyMapJSON)
QM_SETTING_ACCESSORS(QString, const QString&, dictationTranslateEngineRaw, setDictationTranslateEngineRaw)
QM_SETTING_ACCESSORS(bool, bool, soundOnFinish, setSoundOnFinish)
QM_SETTING_ACCESSORS(bool, bool, showCursorHUD, setShowCursorHUD)
QM_SETTING_ACCESSORS(bool, bool, showFloatingRecorder, setShowFloatingRecorder)
QM_SETTING_ACCESSORS(QString, const QString&, microphoneUID, setMicrophoneUID)
QM_SETTING_ACCESSORS(qint64, qint64, listenHotkeyKey, setListenHotkeyKey)
QM_SETTING_ACCESSORS(qint64, qint64, listenHotkeyMods, setListenHotkeyMods)
QM_SETTING_ACCESSORS(qint64, qint64, askHotkeyKey, setAskHotkeyKey)
QM_SETTING_ACCESSORS(qint64, qint64, askHotkeyMods, setAskHotkeyMods)
QM_SETTING_ACCESSORS(qint64, qint64, captionsHotkeyKey, setCaptionsHotkeyKey)
QM_SETTING_ACCESSORS(qint64, qint64, captionsHotkeyMods, setCaptionsHotkeyMods)
QM_SETTING_ACCESSORS(bool, bool, voiceTriggerEnabled, setVoiceTriggerEnabled)
QM_SETTING_ACCESSORS(QString, const QString&, voiceTriggerWordsRaw, setVoiceTriggerWordsRaw)
QM_SETTING_ACCESSORS(bool, bool, listenCaptureMic, setListenCaptureMic)
QM_SETTING_ACCESSORS(bool, bool, listenCaptureSystem, setListenCaptureSystem)
QM_SETTING_ACCESSORS(bool, bool, listenUseLibrary, setListenUseLibrary)
QM_SETTING_ACCESSORS(bool, bool, sourceAutoDetectBrowser, setSourceAutoDetectBrowser)
QM_SETTING_ACCESSORS(bool, bool, trackBrowserTabs, setTrackBrowserTabs)
QM_SETTING_ACCESSORS(bool, bool, allowWebSearch, setAllowWebSearch)
QM_SETTING_ACCESSORS(QString, const QString&, deepSearchURL, setDeepSearchURL)
QM_SETTING_ACCESSORS(QString, const QString&, askEngineRaw, setAskEngineRaw)
QM_SETTING_ACCESSORS(QString, const QString&, builtinLLMModelRaw, setBuiltinLLMModelRaw)
QM_SETTING_ACCESSORS(qint64, qint64, llmIdleUnloadMinutes, setLlmIdleUnloadMinutes)
QM_SETTING_ACCESSORS(QString, const QString&, assistantAutonomyRaw, setAssistantAutonomyRaw)
QM_SETTING_ACCESSORS(bool, bool, assistantThinking, setAssistantThinking)
QM_SETTING_ACCESSORS(bool, bool, speakAskAnswers, setSpeakAskAnswers)
QM_SETTING_ACCESSORS(QString, const QString&, ollamaHost, setOllamaHost)
QM_SETTING_ACCESSORS(QString, const QString&, ollamaModelRaw, setOllamaModelRaw)
QM_SETTING_ACCESSORS(bool, bool, bookContextChain, setBookContextChain)
QM_SETTING_ACCESSORS(QString, const QString&, specializedTranslationModelRaw, setSpecializedTranslationModelRaw)
QM_SETTING_ACCESSORS(QString, const QString&, translateGemmaTermsAcceptedVersion, setTranslateGemmaTermsAcceptedVersion)
QM_SETTING_ACCESSORS(bool, bool, preserveCodeSwitching, setPreserveCodeSwitching)
QM_SETTING_ACCESSORS(bool, bool, preserveOriginalFormat, setPreserveOriginalFormat)
QM_SETTING_ACCESSORS(QString, const QString&, ttsEngineRaw, setTtsEngineRaw)
QM_SETTING_ACCESSORS(QString, const QString&, readAloudEngineRaw, setReadAloudEngineRaw)
QM_SETTING_ACCESSORS(QString, const QString&, supertonicLang, setSupertonicLang)
QM_SETTING_ACCESSORS(QString, const QString&, supertonicGender, setSupertonicGender)
QM_SETTING_ACCESSORS(qint64, qint64, supertonicVoiceIndex, setSupertonicVoiceIndex)
QM_SETTING_ACCESSORS(double, double, supertonicSpeed, setSupertonicSpeed)
QM_SETTING_ACCESSORS(qint64, qint64, supertonicSteps, setSupertonicSteps)
QM_SETTING_ACCESSORS(QString, const QString&, supertonicTermsAcceptedVersion, setSupertonicTermsAcceptedVersion)
QM_SETTING_ACCESSORS(bool, bool, qwenSpeechPackEnabled, setQwenSpeechPackEnabled)
QM_SETTING_ACCESSORS(QString, const QString&, qwenAudioServerURLRaw, setQwenAudioServerURLRaw)
QM_SETTING_ACCESSORS(QString, const QString&, qwenASRModeRaw, setQwenASRModeRaw)
QM_SETTING_ACCESSORS(QString, const QString&, qwenTTSModeRaw, setQwenTTSModeRaw)
QM_SETTING_ACCESSORS(QString, const QString&, qwenTTSVoiceRaw, setQwenTTSVoiceRaw)
QM_SETTING_ACCESSORS(bool, bool, qwenVoiceCloneConsent, setQwenVoiceCloneConsent)
QM_SETTING_ACCESSORS(QString, const QString&, modelDownloadRegionRaw, setModelDownloadRegionRaw)
QM_SETTING_ACCESSORS(bool, bool, useHFMirror, setUseHFMirror)
QM_SETTING_ACCESSORS(QString, const QString&, hfMirrorURL, setHfMirrorURL)
QM_SETTING_ACCESSORS(qint64, qint64, adaptiveSetupSchemaVersion, setAdaptiveSetupSchemaVersion)
QM_SETTING_ACCESSORS(bool, bool, adaptiveSetupInstallCompleted, setAdaptiveSetupInstallCompleted)
QM_SETTING_ACCESSORS(QString, const QString&, adaptiveSetupHardwareFingerprint, setAdaptiveSetupHardwareFingerprint)
QM_SETTING_ACCESSORS(QString, const QString&, adaptiveSetupTierRaw, setAdaptiveSetupTierRaw)
QM_SETTING_ACCESSORS(qint64, qint64, adaptiveContextTokens, setAdaptiveContextTokens)
QM_SETTING_ACCESSORS(QString, const QString&, adaptivePreferredASRModelRaw, setAdaptivePreferredASRModelRaw)
QM_SETTING_ACCESSORS(QString, const QString&, adaptivePreferredLLMModelRaw, setAdaptivePreferredLLMModelRaw)
QM_SETTING_ACCESSORS(QString, const QString&, adaptivePreferredTTSModelRaw, setAdaptivePreferredTTSModelRaw)
QM_SETTING_ACCESSORS(bool, bool, adaptiveASRManualOverride, setAdaptiveASRManualOverride)
QM_SETTING_ACCESSORS(bool, bool, adaptiveLLMManualOverride, setAdaptiveLLMManualOverride)
QM_SETTING_ACCESSORS(bool, bool, adaptiveTTSManualOverride, setAdaptiveTTSManualOverride)

#undef QM_SETTING_ACCESSORS

bool AppSettings::assistantEnabled() const
{
    // Written out instead of using the macro because the matching setter has to do more than store
    // the value.
    return SettingsKeys::assistantEnabled.read(*m_defaults);
}

void AppSettings::setAssistantEnabled(bool value)
{
    SettingsKeys::assistantEnabled.write(*m_defaults, value);
    // The value is read back after the write, so the Ask bar follows what the store now answers
    // and not merely what was asked for. This is the only call here that applies the switch:
    // keyChanged just emits signals when the stored key changes by another route. It also runs
    // when the value is the same as before.
    applyAssistantSwitch(assistantEnabled());
}

// ---------------------------------------------------------------- derived values

QString AppSettings::supertonicVoiceID() const
{
    // Only an exact "M" counts as M. Everything else, such as "m" or an empty string, becomes "F",
    // so the ID always starts with one of the two letters.
    const QString gender = supertonicGender() == QLatin1String("M") ? QStringLiteral("M") : QStringLiteral("F");
    // The index is forced into 1 to 5 for the result only; the stored number stays as it is.
    // Gender "M" with index 9 gives "M5", and index 0 gives "M1". The explicit qint64 lets the int
    // limits convert to the type of the setting.
    return gender + QString::number(std::clamp<qint64>(supertonicVoiceIndex(), 1, 5));
}

// Returns the words in stored order, with duplicates kept. The stored text " Hey Quill ,,OK, "
// gives "hey quill" and "ok": spaces inside a phrase survive, while empty and blank pieces vanish.
// Since the result is in lower case, text compared with it must be lowered as well.
QStringList AppSettings::voiceTriggerWords() const
{
    QStringList words;
    // SkipEmptyParts removes only pieces of zero length, as between two adjacent commas. A piece
    // made of blanks still gets through and is dropped after trimming.
    for (const QString& piece : voiceTriggerWordsRaw().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        qsizetype end = piece.size();
        // Only spaces and tabs are trimmed, which is narrower than QString::trimmed: a line break
        // at the edge of a piece stays part of the word.
        const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        // The bound is tested before the character is read. In a piece made only of blanks, start
        // runs up to end and would otherwise index past the last character.
        while (start < end && isBlank(piece[start]))
            ++start;
        // Stops at start, so the two positions cannot cross and the length computed below is never
        // negative.
        while (end > start && isBlank(piece[end - 1]))
            --end;
        // Equal positions mean that nothing but blanks was found. For " OK " the positions are 1
        // and 3, so mid(1, 2) gives "OK", which is stored as "ok".
        if (end > start)
            words.append(piece.mid(start, end - start).toLower());
    }
    return words;
}

QString AppSettings::qwenVoiceName() const
{
    const QString stored = qwenTTSVoiceRaw();
    // The voice role must be set before this is called, because it is used without a test. The
    // name is worked out anew each time and the stored value is left alone, so setting a different
    // voice role can change the answer without any change in the store.
    return m_roles.voice->canonicalSpeakerName(stored);
}

ThemeMode AppSettings::themeMode() const
{
    // Stored text that names no known mode gives an empty optional, and the theme falls back to
    // dark instead of failing.
    return themeModeFromRaw(themeModeRaw()).value_or(ThemeMode::dark);
}

void AppSettings::setThemeMode(ThemeMode mode)
{
    // Goes through the raw setter, so the mode is stored as text that themeMode() can turn back.
    // The extra notification comes on top of whatever the observer sends for the key.
    setThemeModeRaw(rawValue(mode));
    sendChangeNotification();
}

// Writes the defaults as explicit values through the ordinary setters; the keys are not removed
// from the store. A default changed later in the code therefore does not reach a user who has
// reset. The writes are separate, so a listener that reacts to a single key may see a mixture of
// old and new hotkeys.
void AppSettings::resetHotkeysToDefaults()
{
    setHotkeyModifierRaw(rawValue(HotkeyModifier::rightCommand));
    sendChangeNotification();
    setListenHotkeyKey(SettingsKeys::listenHotkeyKey.defaultValue());
    // The listen, ask and captions hotkeys share one default mask, whereas each key code comes
    // from the default of its own setting.
    setListenHotkeyMods(HotkeyModifierMask::defaultMask);
    setAskHotkeyKey(SettingsKeys::askHotkeyKey.defaultValue());
    setAskHotkeyMods(HotkeyModifierMask::defaultMask);
    setCaptionsHotkeyKey(SettingsKeys::captionsHotkeyKey.defaultValue());
    setCaptionsHotkeyMods(HotkeyModifierMask::defaultMask);
    // The map is stored as one JSON text, so this replaces it whole: entries that the user added
    // are dropped along with changes to the default ones.
    setTranslateHotkeyMapJSON(encodeTranslateHotkeyMap(defaultTranslateHotkeyMap()));
    // Comes after the last write, so a listener that rebuilds its hotkeys on this notification
    // reads the complete default set. The earlier notification follows the modifier alone.
    sendChangeNotification();
}

// ---------------------------------------------------------------- assistant switch

void AppSettings::applyAssistantSwitch(bool enabled)
{
    // The Ask bar role is used whichever way the switch goes, so it must be set before the switch
    // is applied.
    AskBarControl& askBar = *m_roles.askBar;
    // Read once, before anything changes, so that both branches act only on a real transition. The
    // teardown below clears this very state in its first step.
    const bool installed = askBar.isInstalled();
    if (enabled) {
        // Switching on an Ask bar that is already installed does nothing, so the hotkey is not
        // loaded a second time.
        if (!installed) {
            askBar.setInstalled(true);
            askBar.reloadHotkey();
        }
        return;
    }
    // Teardown is skipped when the Ask bar is not installed, so switching off twice does not close
    // or reset anything again.
    if (installed) {
        askBar.setInstalled(false);
        askBar.unregisterHotkey();
        askBar.closePanel();
        askBar.resetViewModel();
        // Media the Ask bar paused for its answer resumes with the Ask bar gone.
        if (askBar.pausedMedia()) {
            // A play/pause key toggles, so it is sent only when the Ask bar reports media that it
            // paused itself. Sent without that condition, it could start or stop playback that the
            // Ask bar never touched.
            m_roles.mediaKeys->postPlayPause();
            // Clearing the mark keeps a later switch-off from sending the key again for the same
            // media.
            askBar.setPausedMedia(false);
        }
    }
    // Reached on every switch-off, even when no Ask bar was installed, so the model is unloaded in
    // that case too. The enabling branch has already returned above.
    m_roles.languageModel->unload();
}

} // namespace qm
