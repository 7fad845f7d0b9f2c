// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/AppSettings.h"

#include "core/settings/AppSettingsSecret.h"

#include "core/types/HotkeyModifier.h"
#include "core/types/HotkeyModifierMask.h"
#include "core/QuillmarshLog.h"
#include "core/UILanguage.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranslateHotkeyMap.h"
#include "base/MainThread.h"
#include "platform/Keychain.h"
#include "platform/PhysicalMemory.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace qm {

namespace {

// Keeps the application's settings in the user defaults and turns key changes into Qt signals.
// Generated setters only write; the defaults observer then finds the key in a signal table and
// emits on the store's own thread. Derived values such as the voice ID are computed from stored
// settings at each call. Roles supplied from outside give access to the voice, the Ask bar, media
// keys and the language model; this mutex guards the set that waits for the shared store to be
// built.
std::mutex g_sharedRolesMutex;
// The caller must hold g_sharedRolesMutex while using the returned reference. The function-local
// static is built at first use, so it does not depend on the initialization order of other
// globals.
AppSettingsRoles& pendingSharedRoles()
{
    static AppSettingsRoles roles;
    return roles;
}
// Stays null until shared() has built the store, which lets setSharedRoles look for it without
// creating it.
std::atomic<AppSettings*> g_shared{nullptr};

using ChangeSignal = void (AppSettings::*)();

// Which signals a change of each key emits.
const QHash<QString, QList<ChangeSignal>>& signalsByKey()
{
    // Built once, at first use. A key can carry several signals: qwenTTSVoiceRaw gets its own
    // changed signal first, then qwenVoiceNameChanged.
    static const QHash<QString, QList<ChangeSignal>> table = [] {
        const std::pair<const char*, ChangeSignal> rows[] = {
#define QM_SETTING_SIGNAL_ROW(Type, name, setter) {SettingsKeys::name.rawName(), &AppSettings::name##Changed},
            QM_SETTINGS_NAMES(QM_SETTING_SIGNAL_ROW, QM_SETTING_SIGNAL_ROW)
#undef QM_SETTING_SIGNAL_ROW
            // The derived values follow the settings they are made of.
            {SettingsKeys::supertonicGender.rawName(), &AppSettings::supertonicVoiceIDChanged},
            {SettingsKeys::supertonicVoiceIndex.rawName(), &AppSettings::supertonicVoiceIDChanged},
            {SettingsKeys::voiceTriggerWordsRaw.rawName(), &AppSettings::voiceTriggerWordsChanged},
            {SettingsKeys::qwenTTSVoiceRaw.rawName(), &AppSettings::qwenVoiceNameChanged},
        };
        QHash<QString, QList<ChangeSignal>> out;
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
    // The static initializer runs once even when several threads call at the same time. The store
    // is never deleted, so references to it stay valid until the process ends.
    static AppSettings* const instance = [] {
        AppSettingsRoles roles;
        {
            // The lock covers only the copy and is released before the constructor runs.
            std::lock_guard lock(g_sharedRolesMutex);
            roles = pendingSharedRoles();
        }
        auto* settings = new AppSettings(UserDefaults::standard(), Keychain::system(), std::move(roles));
        // Views and controllers use the store on the main thread, whichever
        // thread touched it first.
        if (auto* app = QCoreApplication::instance(); app && settings->thread() != app->thread())
            settings->moveToThread(app->thread());
        g_shared.store(settings);
        return settings;
    }();
    return *instance;
}

void AppSettings::setSharedRoles(AppSettingsRoles roles)
{
    {
        std::lock_guard lock(g_sharedRolesMutex);
        pendingSharedRoles() = roles;
    }
    if (AppSettings* settings = g_shared.load())
        settings->setRoles(std::move(roles));
}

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
        moveAndLoadSecrets();
    } else {
        // The store may be destroyed before the posted call runs; the QPointer is then null and
        // the call does nothing.
        postToMainThread([self = QPointer<AppSettings>(this)] {
            if (self)
                self->moveAndLoadSecrets();
        });
    }
    // Runs before the observer is registered, so keys written here do not come back through
    // keyChanged.
    runMigrations();
    observeDefaults();
}

AppSettings::~AppSettings()
{
    // The observer captures this object, so it must not outlive it.
    m_defaults->removeObserver(m_observerId);
}

void AppSettings::observeDefaults()
{
    m_observerId = m_defaults->addObserver([this](const QString& key) {
        if (!signalsByKey().contains(key))
            return;
        // A key may change on another thread. The call is then queued to the store's thread, and
        // Qt drops it if the store is destroyed first.
        if (QThread::currentThread() == thread())
            keyChanged(key);
        else
            QMetaObject::invokeMethod(this, [this, key] { keyChanged(key); }, Qt::QueuedConnection);
    });
}

void AppSettings::keyChanged(const QString& key)
{
    // The signals for the key go out first, then the general one once, however many signals the
    // key has.
    for (ChangeSignal signal : signalsByKey().value(key))
        emit(this->*signal)();
    emit objectWillChange();
}

quint64 AppSettings::physicalMemoryBytes() const
{
    if (m_roles.physicalMemoryBytes)
        return *m_roles.physicalMemoryBytes;
    // The qm:: prefix is needed: without it the name would find this method and recurse without
    // end.
    return qm::physicalMemoryBytes();
}

QString AppSettings::whisperEngineValue()
{
    // Tied to the default of the transcription engine setting, so changing that default changes
    // this value too.
    return SettingsKeys::transcriptionEngineRaw.defaultValue();
}

// ---------------------------------------------------------------- settings

// Each setting's getter reads its key; its setter writes it, except where the
// list marks the setter as written by hand (below).
#define QM_SETTING_GETTER(Type, name, setter) \
    Type AppSettings::name() const { return SettingsKeys::name.read(*m_defaults); }
// Nothing is cached: a getter reads the defaults at each call, and a setter emits no signal itself
// but leaves that to the observer.
#define QM_SETTING_ACCESSORS(Type, name, setter) \
    QM_SETTING_GETTER(Type, name, setter)        \
    void AppSettings::setter(SettingArg<Type> value) { SettingsKeys::name.write(*m_defaults, value); }
// Rows marked as having a handwritten setter get only the getter, since a generated setter would
// define the same method twice.
QM_SETTINGS_NAMES(QM_SETTING_ACCESSORS, QM_SETTING_GETTER)
#undef QM_SETTING_ACCESSORS
#undef QM_SETTING_GETTER

void AppSettings::setAssistantEnabled(bool value)
{
    SettingsKeys::assistantEnabled.write(*m_defaults, value);
    // Acts on the value read back from the defaults, not on the argument, so the Ask bar follows
    // what is stored.
    applyAssistantSwitch(assistantEnabled());
}

// ---------------------------------------------------------------- derived values

QString AppSettings::supertonicVoiceID() const
{
    // Anything but exactly "M" counts as "F", and the index is held to 1 through 5: "M" with 9
    // gives "M5", and "F" with 0 gives "F1".
    const QString gender = supertonicGender() == QLatin1String("M") ? QStringLiteral("M") : QStringLiteral("F");
    return gender + QString::number(std::clamp<qint64>(supertonicVoiceIndex(), 1, 5));
}

QStringList AppSettings::voiceTriggerWords() const
{
    QStringList words;
    // " Hey There ,, ,STOP" gives "hey there" and "stop": blank pieces vanish, inner spaces stay,
    // and order and duplicates are kept.
    for (const QString& piece : voiceTriggerWordsRaw().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        qsizetype end = piece.size();
        const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (start < end && isBlank(piece[start]))
            ++start;
        while (end > start && isBlank(piece[end - 1]))
            --end;
        if (end > start)
            words.append(piece.mid(start, end - start).toLower());
    }
    return words;
}

QString AppSettings::qwenVoiceName() const
{
    const QString stored = qwenTTSVoiceRaw();
    // Needs the voice role to be set, as the pointer is used without a check.
    return m_roles.voice->canonicalSpeakerName(stored);
}

ThemeMode AppSettings::themeMode() const
{
    // Stored text that names no theme falls back to dark.
    return themeModeFromRaw(themeModeRaw()).value_or(ThemeMode::dark);
}

void AppSettings::setThemeMode(ThemeMode mode)
{
    setThemeModeRaw(rawValue(mode));
    // Sent after the write, so a receiver that reads the theme finds the new one.
    sendChangeNotification();
}

void AppSettings::resetHotkeysToDefaults()
{
    setHotkeyModifierRaw(rawValue(HotkeyModifier::rightCommand));
    sendChangeNotification();
    setListenHotkeyKey(SettingsKeys::listenHotkeyKey.defaultValue());
    setListenHotkeyMods(HotkeyModifierMask::defaultMask);
    setAskHotkeyKey(SettingsKeys::askHotkeyKey.defaultValue());
    setAskHotkeyMods(HotkeyModifierMask::defaultMask);
    setCaptionsHotkeyKey(SettingsKeys::captionsHotkeyKey.defaultValue());
    setCaptionsHotkeyMods(HotkeyModifierMask::defaultMask);
    // This default is not a constant: it is worked out from the dictation and interface languages
    // in force at the reset.
    setTranslateHotkeyMapJSON(encodeTranslateHotkeyMap(defaultTranslateMap()));
    sendChangeNotification();
}

TranslateHotkeyMap AppSettings::defaultTranslateMap() const
{
    return defaultTranslateHotkeyMap(dictationLanguageRaw(), resolvedInterfaceLanguage());
}

QString AppSettings::resolvedInterfaceLanguage() const
{
    // An unknown stored language is treated as the system choice, then resolved to a language
    // code.
    return UILanguage::fromRawValue(uiLanguageRaw()).value_or(UILanguage::system).resolvedLanguageCode();
}

// ---------------------------------------------------------------- assistant switch

void AppSettings::applyAssistantSwitch(bool enabled)
{
    AskBarControl& askBar = *m_roles.askBar;
    // The Ask bar's own state decides what to do, so switching on twice installs it and reloads
    // the hotkey only once.
    const bool installed = askBar.isInstalled();
    if (enabled) {
        if (!installed) {
            askBar.setInstalled(true);
            askBar.reloadHotkey();
        }
        return;
    }
    if (installed) {
        askBar.setInstalled(false);
        askBar.unregisterHotkey();
        askBar.closePanel();
        askBar.resetViewModel();
        // The players the Ask bar paused for its answer resume with the Ask bar gone.
        if (askBar.pausedMedia()) {
            m_roles.mediaKeys->resumePaused();
            // Clearing the flag keeps a later switch-off from resuming the same players again.
            askBar.setPausedMedia(false);
        }
    }
    // Reached at every switch-off, even when the Ask bar was not installed; the enabled path has
    // returned before this.
    m_roles.languageModel->unload();
}

} // namespace qm
