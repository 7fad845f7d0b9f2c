// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tray/MenuBarController.h"

#include "base/text/Graphemes.h"
#include "app/desktop/ApplicationShell.h"
#include "app/tray/MenuBarStatusItem.h"
#include "core/AppContext.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/DictationKeyName.h"
#include "core/types/HotkeyKeyChoice.h"
#include "core/Localization.h"
#include "core/MenuBarNotifications.h"
#include "core/PlaceholderFormat.h"

#include <QPointer>
#include <QTimer>

namespace qm {

namespace {

// The first `count` user-perceived characters of `text`, and whether any were left out.
std::pair<QString, bool> leadingCharacters(const QString& text, int count)
{
    // The cut falls between graphemes, so an emoji or accented letter made of several code units
    // is not split.
    QString leading = leadingGraphemes(text, count);
    // Both sizes count UTF-16 units, and the result is a prefix of the text, so it is smaller
    // exactly when something was left out. A text of exactly `count` characters is not marked as
    // shortened.
    const bool shortened = leading.size() < text.size();
    return {std::move(leading), shortened};
}

MenuBarController::MenuEntry item(const QString& title, const QString& key, MenuBarController::Action action)
{
    MenuBarController::MenuEntry entry;
    entry.title = title;
    entry.keyEquivalent = key;
    entry.action = action;
    return entry;
}

MenuBarController::MenuEntry separator()
{
    MenuBarController::MenuEntry entry;
    entry.kind = MenuBarController::MenuEntry::Kind::separator;
    return entry;
}

} // namespace

MenuBarController::MenuBarController(const AppContext& context, ApplicationShell& shell, UserDefaults& defaults,
                                     MenuBarNotifications& navigation, QObject* parent)
    : QObject(parent), m_context(context), m_shell(shell), m_defaults(defaults), m_navigation(navigation)
{
}

MenuBarController::~MenuBarController() = default;

// Reads no settings, so it can be shown before the first refresh puts the configured keys in its
// place.
QString MenuBarController::initialToolTip()
{
    return QStringLiteral("Quillmarsh — hold right Super to dictate");
}

// Takes ownership of the status item. Null is accepted: the appearance is still computed and
// stored, but nothing is drawn.
void MenuBarController::setUp(std::unique_ptr<MenuBarStatusItem> statusItem)
{
    m_statusItem = std::move(statusItem);
    m_appearance = Appearance{QStringLiteral("waveform.badge.mic"), Tint::templateImage, initialToolTip()};
    if (m_statusItem)
        m_statusItem->setAppearance(m_appearance);
    // The current values arrive on the next turn of the event loop, as later changes do.
    QPointer<MenuBarController> self(this);
    // The controller is also the timer's context object, so the call is dropped if the controller
    // is destroyed before the event loop gets to it.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->refreshAppearance();
    });
}

bool MenuBarController::isListening() const
{
    return m_context.listening->isListening();
}

void MenuBarController::refreshAppearance()
{
    updateAppearance(m_context.dictation->state());
}

void MenuBarController::updateAppearance(DictationState state)
{
    m_appearance = appearanceFor(state);
    if (m_statusItem)
        m_statusItem->setAppearance(m_appearance);
}

// The symbol follows the dictation state, while tint and tooltip are chosen separately. For
// example, idle with Listen Mode on gives the ear symbol in yellow; a recording with Listen Mode
// on and the recording tint switched off gives the waveform symbol, also in yellow and with the
// Listen Mode tooltip.
MenuBarController::Appearance MenuBarController::appearanceFor(DictationState state) const
{
    const bool listening = isListening();
    Appearance appearance;
    switch (state) {
    case DictationState::idle:
        appearance.symbol = listening ? QStringLiteral("ear.fill") : QStringLiteral("waveform.badge.mic");
        break;
    case DictationState::listening: appearance.symbol = QStringLiteral("waveform"); break;
    case DictationState::transcribing: appearance.symbol = QStringLiteral("ellipsis.circle"); break;
    case DictationState::permissionNeeded: appearance.symbol = QStringLiteral("exclamationmark.triangle"); break;
    }
    // Tested before Listen Mode, so the red recording tint wins when both are active. With the
    // setting off, a recording is treated like any other state by the branches below.
    if (state == DictationState::listening &&
        SettingsKeys::tintMenuBarWhileRecording.read(m_defaults)) {
        appearance.tint = Tint::red;
        appearance.toolTip = localized(QStringLiteral("Quillmarsh — recording"));
    } else if (listening) {
        appearance.tint = Tint::yellow;
        appearance.toolTip = localized(QStringLiteral("Quillmarsh — Listen Mode active"));
    } else {
        appearance.tint = Tint::templateImage;
        appearance.toolTip = hotkeyToolTip();
    }
    return appearance;
}

// Reads the settings on each call, so a changed hotkey shows at the next use. The order differs
// between the two calls: the mask comes first here, the key code first in chordDisplayName().
QString MenuBarController::chord(const IntSetting& maskKey, const IntSetting& codeKey) const
{
    const qint64 mask = maskKey.read(m_defaults);
    const qint64 code = codeKey.read(m_defaults);
    return chordDisplayName(code, mask);
}

QString MenuBarController::hotkeyToolTip() const
{
    const QString key = dictationKeyName(SettingsKeys::hotkeyModifierRaw.read(m_defaults));
    const QString listen = chord(SettingsKeys::listenHotkeyMods, SettingsKeys::listenHotkeyKey);
    // The ask chord is named only while the assistant is enabled, the same condition under which
    // the menu offers the ask entry.
    if (SettingsKeys::assistantEnabled.read(m_defaults)) {
        const QString ask = chord(SettingsKeys::askHotkeyMods, SettingsKeys::askHotkeyKey);
        // The values stand in the order of the %@ marks in the English text: dictation key, Listen
        // chord, ask chord.
        return formatPlaceholders(localized(QStringLiteral("Quillmarsh — hold %@ to dictate · %@ for Listen · %@ to ask")),
                          {key, listen, ask});
    }
    return formatPlaceholders(localized(QStringLiteral("Quillmarsh — hold %@ to dictate · %@ for Listen")), {key, listen});
}

// Number 2 with the text "Buy milk", a line break and "and eggs" gives "2. Buy milk and eggs" if
// it fits the limit. The limit covers the text alone: the number and the ellipsis come on top of
// it.
QString MenuBarController::recentDictationTitle(int number, const QString& text)
{
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const auto [lead, shortened] = leadingCharacters(oneLine, recentTitleLength);
    return QString::number(number) + QStringLiteral(". ") + lead + (shortened ? QStringLiteral("…") : QString());
}

// Builds the whole list from the current state and settings, so a list kept from an earlier call
// can show an outdated Listen Mode title or old dictations.
QList<MenuBarController::MenuEntry> MenuBarController::menuEntries() const
{
    using Kind = MenuEntry::Kind;
    const bool listening = isListening();
    QList<MenuEntry> entries;
    entries << item(localized(QStringLiteral("Show Quillmarsh")), {}, Action::showWindow);
    entries << item(localized(QStringLiteral("Start / Stop Dictation")), QStringLiteral("d"), Action::toggleDictation);
    // The title names what a click will do, while the tick shows the present state: with Listen
    // Mode on, the entry reads "Stop Listen Mode" and is checked.
    MenuEntry listen = item(localized(listening ? QStringLiteral("Stop Listen Mode") : QStringLiteral("Start Listen Mode")),
                            QStringLiteral("l"), Action::toggleListen);
    listen.checked = listening;
    entries << listen;
    if (SettingsKeys::assistantEnabled.read(m_defaults))
        entries << item(localized(QStringLiteral("Ask Quillmarsh…")), QStringLiteral("a"), Action::showAskBar);
    entries << separator();
    entries << item(localized(QStringLiteral("Open Library")), {}, Action::openHistory);
    entries << item(localized(QStringLiteral("Settings…")), QStringLiteral(","), Action::openSettings);

    QList<HistoryEntry> recent;
    // Takes matches in the order in which the history lists them. Items from other sources are
    // skipped and do not count towards the limit.
    for (const HistoryEntry& entry : m_context.history->items()) {
        if (entry.sourceType == u"voiceMemo" || entry.sourceType == u"dictation")
            recent << entry;
        if (recent.size() == maximumRecentDictations)
            break;
    }
    // Without any dictations the separator and heading are left out too, so no empty group
    // appears.
    if (!recent.isEmpty()) {
        entries << separator();
        MenuEntry heading;
        heading.kind = Kind::heading;
        heading.title = localized(QStringLiteral("Quick paste — last dictations"));
        entries << heading;
        for (int i = 0; i < recent.size(); ++i) {
            // The same number labels the entry and serves as its key: the first dictation starts
            // with "1. " and answers to 1.
            MenuEntry paste = item(recentDictationTitle(i + 1, recent[i].text), QString::number(i + 1),
                                   Action::pasteRecent);
            // The title has lost its line breaks and may be cut, so the full text travels with the
            // entry for perform() to paste.
            paste.representedText = recent[i].text;
            entries << paste;
        }
    }
    entries << separator();
    entries << item(localized(QStringLiteral("Accessibility Settings…")), {}, Action::openAccessibility);
    entries << separator();
    entries << item(localized(QStringLiteral("Quit Quillmarsh")), QStringLiteral("q"), Action::quitApp);
    return entries;
}

// Works from the entry alone and does not look at the history again, so a paste delivers the text
// that was listed even if newer dictations have arrived since.
void MenuBarController::perform(const MenuEntry& entry)
{
    switch (entry.action) {
    case Action::none: break;
    case Action::showWindow: m_shell.bringMainWindowToFront(); break;
    case Action::toggleDictation: m_context.dictation->toggle(); break;
    case Action::toggleListen: m_context.listening->toggle(); break;
    case Action::showAskBar: m_context.askBar->showPanel(); break;
    case Action::openHistory:
        // The window is brought forward before the request goes out, here and for the settings, so
        // the section opens in a window that has already been raised.
        m_shell.bringMainWindowToFront();
        emit m_navigation.ostrelOpenHistory({});
        break;
    case Action::openSettings:
        m_shell.bringMainWindowToFront();
        emit m_navigation.ostrelOpenSettings({});
        break;
    case Action::openAccessibility: m_context.dictation->requestAccessibility(); break;
    // The controller does not end the application itself; that is left to whoever receives the
    // signal.
    case Action::quitApp: emit quitRequested(); break;
    case Action::pasteRecent:
        // Only a null text is ignored; an empty string that is not null is still passed on. The
        // alert is tied to the one result saying that the desktop does not support pasting, and
        // other results show none here.
        if (!entry.representedText.isNull()
            && m_context.paste->pasteIntoFrontApp(entry.representedText) == PasteResult::notSupported) {
            m_shell.showAlert(localized(QStringLiteral("This desktop does not let Quillmarsh paste into other applications.")),
                localized(QStringLiteral("The text is on the clipboard: press Ctrl+V where you want it.")),
                localized(QStringLiteral("OK")));
        }
        break;
    }
}

} // namespace qm
