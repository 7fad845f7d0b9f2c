#pragma once

#include "core/settings/SettingKey.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace qm {

class MenuBarStatusItem;
class UserDefaults;

// The application's status item in the desktop's tray. It stays while the
// main window is closed, shows the state of dictation and Listen mode through
// its symbol, tint and tooltip, and offers a menu that is rebuilt every time it
// opens. It reaches the main window only by bringing it to the front and
// emitting the menu-bar notifications. Main thread only.
class MenuBarController : public QObject {
    Q_OBJECT
public:
    enum class DictationState { permissionNeeded, idle, listening, transcribing };

    enum class Tint { templateImage, red, yellow };
    struct Appearance {
        QString symbol;
        Tint tint = Tint::templateImage;
        QString toolTip;
        bool operator==(const Appearance&) const = default;
    };

    enum class Action {
        none,
        showWindow,
        toggleDictation,
        toggleListen,
        showAskBar,
        openHistory,
        openSettings,
        openAccessibility,
        quitApp,
        pasteRecent,
    };
    struct MenuEntry {
        enum class Kind { item, separator, heading };
        Kind kind = Kind::item;
        QString title;
        QString keyEquivalent; // one character, used with the Control modifier
        Action action = Action::none;
        bool checked = false;
        QString representedText; // the full text a quick-paste entry pastes
        bool operator==(const MenuEntry&) const = default;
    };

    // One library item as the quick-paste list reads it.
    struct HistoryEntry {
        QString sourceType; // a `HistorySource` raw value: "voiceMemo", "dictation", "file", "url"
        QString text;
    };

    // What the item calls in the other subsystems. An empty dictation hook
    // means the dictation controller is gone: its actions then do nothing.
    struct Services {
        std::function<DictationState()> dictationState;
        std::function<void()> toggleDictation;
        std::function<void()> requestAccessibility;
        std::function<bool()> isListening;
        std::function<void()> toggleListen;
        std::function<void()> showAskBar;
        std::function<QList<HistoryEntry>()> historyItems;
        std::function<void(const QString& text)> pasteTextIntoFrontApp;
        std::function<void()> quit;
        std::function<void()> bringMainWindowToFront;
        // A chord's display text from its modifier mask and key code.
        std::function<QString(qint64 mask, qint64 keyCode)> chordText;
    };

    MenuBarController(Services services, UserDefaults& defaults, QObject* parent = nullptr);
    ~MenuBarController() override;

    // Creates the status item (through `statusItem`, which may be null where
    // the desktop has no tray) with its first symbol and tooltip, and queues
    // the first appearance update. Called once, right after creation.
    void setUp(std::unique_ptr<MenuBarStatusItem> statusItem);

    // The symbol, tint and tooltip for a dictation state and the current Listen mode.
    Appearance appearanceFor(DictationState state) const;
    void updateAppearance(DictationState state);
    // Reads the current dictation state (idle when the controller is gone) and
    // redraws; connected to the dictation and Listen-mode changes.
    void refreshAppearance();

    // The menu's entries as they are at this moment.
    QList<MenuEntry> menuEntries() const;
    void perform(const MenuEntry& entry);

    MenuBarStatusItem* statusItem() const { return m_statusItem.get(); }
    const Appearance& currentAppearance() const { return m_appearance; }

    // The tooltip before the first update (not looked up).
    static QString initialToolTip();
    static constexpr int maximumRecentDictations = 5;
    static constexpr int recentTitleLength = 60;
    // "1. first 60 characters…" for entry `number`.
    static QString recentDictationTitle(int number, const QString& text);
    // The name of the key held to dictate, from its raw "hotkey.modifier" value.
    static QString dictationKeyName(const QString& raw);

private:
    bool isListening() const;
    QString hotkeyToolTip() const;
    QString chord(const IntSetting& maskKey, const IntSetting& codeKey) const;

    Services m_services;
    UserDefaults& m_defaults;
    std::unique_ptr<MenuBarStatusItem> m_statusItem;
    Appearance m_appearance;
};

} // namespace qm
