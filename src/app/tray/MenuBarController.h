// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/DictationControl.h"
#include "core/roles/TranscriptHistory.h"
#include "core/settings/SettingKey.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace qm {

class ApplicationShell;
class MenuBarNotifications;
class MenuBarStatusItem;
class UserDefaults;
struct AppContext;

// The application's status item in the desktop's tray. It stays while the
// main window is closed, shows the state of dictation and Listen mode through
// its symbol, tint and tooltip, and offers a menu that is rebuilt every time it
// opens. It reaches the main window only by bringing it to the front and
// emitting the menu-bar notifications. Main thread only.
class MenuBarController : public QObject {
    Q_OBJECT
public:
    using DictationState = DictationControl::State;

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
    using HistoryEntry = TranscriptHistory::Entry;

    // Dictation, Listen mode, the Ask bar, the library and pasting are reached
    // through `context`; the main window through `shell`, and its library and
    // settings through `navigation`. All outlive the item.
    MenuBarController(const AppContext& context, ApplicationShell& shell, UserDefaults& defaults,
                      MenuBarNotifications& navigation, QObject* parent = nullptr);
    ~MenuBarController() override;

    // Creates the status item (through `statusItem`, which may be null where
    // the desktop has no tray) with its first symbol and tooltip, and queues
    // the first appearance update. Called once, right after creation.
    void setUp(std::unique_ptr<MenuBarStatusItem> statusItem);

    // The symbol, tint and tooltip for a dictation state and the current Listen mode.
    Appearance appearanceFor(DictationState state) const;
    void updateAppearance(DictationState state);
    // Reads the current dictation state (idle without dictation) and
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

signals:
    // The Quit entry was chosen; the application delegate runs its quit sequence.
    void quitRequested();

private:
    bool isListening() const;
    QString hotkeyToolTip() const;
    QString chord(const IntSetting& maskKey, const IntSetting& codeKey) const;

    const AppContext& m_context;
    ApplicationShell& m_shell;
    UserDefaults& m_defaults;
    MenuBarNotifications& m_navigation;
    std::unique_ptr<MenuBarStatusItem> m_statusItem;
    Appearance m_appearance;
};

} // namespace qm
