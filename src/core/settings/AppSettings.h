// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AppSettingsRoles.h"
#include "core/settings/AdaptiveCurrentEngineSelection.h"
#include "core/settings/AdaptiveCurrentSettingsReadiness.h"
#include "core/settings/AdaptiveLocalEngineVerification.h"
#include "core/settings/AdaptiveModelRole.h"
#include "core/settings/AdaptivePreferenceApplyResult.h"
#include "core/settings/AdaptivePreferenceSnapshot.h"
#include "core/settings/AdaptiveSetupPlanSettings.h"
#include "core/settings/AdaptiveSetupSettingsState.h"
#include "core/settings/SettingKey.h"
#include "core/types/TranslateHotkeyMap.h"
#include "core/settings/SettingsNames.h"
#include "core/types/ThemeMode.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace qm {

class Keychain;
class UserDefaults;

// The one store of user settings for the whole process. Every setting is one
// row of SettingsList.h, from which its property, accessors and change signal
// are generated (through the names-only form of the list, SettingsNames.h, so a
// changed key or default recompiles only the store and the key descriptors), and one user-defaults key with a default (see SettingsKeys):
// reading a property reads the key at that moment, writing it writes the key
// at once, and the store keeps no copy, so a key written by other code directly
// is seen by the next read.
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

    // The stored settings, one property per row of SettingsList.h.
#define QM_SETTING_PROPERTY(Type, name, setter) Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)
    QM_SETTINGS_NAMES(QM_SETTING_PROPERTY, QM_SETTING_PROPERTY)
#undef QM_SETTING_PROPERTY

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

    AppSettings(UserDefaults& defaults, Keychain& keychain, AppSettingsRoles roles = {}, QObject* parent = nullptr);
    ~AppSettings() override;

    UserDefaults& userDefaults() const { return *m_defaults; }
    const AppSettingsRoles& roles() const { return m_roles; }
    void setRoles(AppSettingsRoles roles) { m_roles = std::move(roles); }

    // The stored settings: the getter reads the key, the setter writes it.
#define QM_SETTING_ACCESSORS(Type, name, setter) \
    Type name() const;                         \
    void setter(SettingArg<Type> value);
    QM_SETTINGS_NAMES(QM_SETTING_ACCESSORS, QM_SETTING_ACCESSORS)
#undef QM_SETTING_ACCESSORS

    // Secrets. A save runs in the background; the published value changes only
    // once the keychain holds the new value. When a save fails, the value keeps
    // what the keychain still holds, `keychainError` names the failure and
    // `done` (if given) is called with false. Empty text deletes the item.
    using SaveCompletion = std::function<void(bool saved)>;
    QString braveSearchAPIKey() const;
    void setBraveSearchAPIKey(const QString& key);
    void setBraveSearchAPIKey(const QString& key, SaveCompletion done);
    QString deepSearchAPIKey() const;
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
    void setThemeMode(ThemeMode mode);

    // Restores the dictation key, the three chords and the translate map.
    Q_INVOKABLE void resetHotkeysToDefaults();
    // The translate map a reset or the first start stores: its letters never
    // translate into the dictation language ("dictation.language.choice", the
    // interface language when it detects), by `defaultTranslateHotkeyMap`.
    TranslateHotkeyMap defaultTranslateMap() const;
    // "en", "ru" or "es": the interface language "ui.language" resolves to.
    QString resolvedInterfaceLanguage() const;

    // Tells observers of the whole store that something changed.
    void sendChangeNotification() { emit objectWillChange(); }

    // Adaptive settings state: reading, checking and applying the adaptive
    // setup's model choices. Main thread.
    AdaptiveCurrentEngineSelection currentEngineSelection() const;
    static AdaptiveCurrentSettingsReadiness adaptiveReadiness(const AdaptiveCurrentEngineSelection& selection,
                                                              const AdaptiveLocalEngineVerification& verification);
    bool adaptiveProfileNeedsRescan(const QString& hardwareFingerprint) const;
    bool hasVerifiedProfile(const AdaptiveSetupPlanSettings& plan) const;
    bool reconcileProfile(const AdaptiveSetupPlanSettings& plan);
    void syncPreferredModelsFromEngines();
    AdaptivePreferenceSnapshot adaptivePreferenceSnapshot() const;
    void clearManualModelOverrides();
    AdaptivePreferenceApplyResult applyAdaptivePlan(const AdaptiveSetupPlanSettings& plan);
    bool matchesAdaptiveSettingsState(const AdaptiveSetupPlanSettings& plan);
    // The names other subsystems use for `matchesAdaptiveSettingsState`.
    bool completeAdaptiveInstall(const AdaptiveSetupPlanSettings& plan) { return matchesAdaptiveSettingsState(plan); }
    bool markAdaptiveInstallCompleted(const AdaptiveSetupPlanSettings& plan)
    {
        return matchesAdaptiveSettingsState(plan);
    }
    AdaptiveSetupSettingsState captureAdaptiveSettingsState() const;
    void restoreAdaptiveSettingsState(const AdaptiveSetupSettingsState& state);
    void applyManualModelChoice(const QString& model, AdaptiveModelRole role);
    void applyDecision(AdaptiveModelRole role, const std::optional<AdaptiveSetupPlanSettings>& plan);
    bool preferVerifiedQwenVoice(bool voiceVerified);
    void adoptLegacyManualChoices();
    void applyEngineForRole(const QString& model, AdaptiveModelRole role);
    // The engines of the roles a first run declined: the system voice and the
    // system recogniser stand in; the assistant keeps `plannedLanguageModel`
    // (empty: left as it is) as the model its chat offers to download.
    void keepEnginesOfDeclinedRoles(const AdaptiveModelRoles& declined, const QString& plannedLanguageModel);

    // The stored value of the Whisper-family engine ("whisper").
    static QString whisperEngineValue();

signals:
#define QM_SETTING_SIGNAL(Type, name, setter) void name##Changed();
    QM_SETTINGS_NAMES(QM_SETTING_SIGNAL, QM_SETTING_SIGNAL)
#undef QM_SETTING_SIGNAL
    void braveSearchAPIKeyChanged();
    void deepSearchAPIKeyChanged();
    void keychainErrorChanged();
    void supertonicVoiceIDChanged();
    void voiceTriggerWordsChanged();
    void qwenVoiceNameChanged();
    // Any setting changed (after the property's own signal), or an operation
    // asked observers of the whole store to refresh.
    void objectWillChange();

private:
    struct Secret;

    // Creation.
    void moveAndLoadSecrets();
    void runMigrations();
    void observeDefaults();
    void keyChanged(const QString& key);

    // Secrets.
    void saveSecret(Secret& secret, const QString& value, SaveCompletion done);
    void loadSecret(Secret& secret);
    void moveLegacySecret(Secret& secret);
    void pumpSecret(Secret& secret);
    void publishSecret(Secret& secret, const QString& value);
    void setKeychainError(const QString& messageKey);

    // The assistant switch: installs or removes the Ask bar and unloads the
    // language model when it is turned off.
    void applyAssistantSwitch(bool enabled);

    // The migrations, in the order creation runs them.
    void resetUnnoticedTelemetry();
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

    quint64 physicalMemoryBytes() const;

    UserDefaults* m_defaults;
    Keychain* m_keychain;
    AppSettingsRoles m_roles;
    std::unique_ptr<Secret> m_brave;
    std::unique_ptr<Secret> m_deepSearch;
    QString m_keychainErrorKey;
    int m_observerId = 0;
};

// Whether the Qwen voice that the settings call for is ready on the local
// speech server: false at once when the speech pack is off; otherwise asks the
// server's client for the cloned-voice model (consent given and a usable
// reference recorded) or the preset-voice model. `done` runs on the main thread.
void reapplyQwenVoicePreference(AppSettings& settings, std::function<void(bool ready)> done);

} // namespace qm
