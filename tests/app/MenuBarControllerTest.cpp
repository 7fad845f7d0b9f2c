// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tray/MenuBarController.h"

#include "app/tray/MenuBarIcon.h"

#include "AppTestSupport.h"
#include "core/MenuBarNotifications.h"
#include "core/types/DictationKeyName.h"
#include "app/tray/MenuBarStatusItem.h"
#include "app/tray/TrayStatusItem.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/fakes/FakeApplicationShell.h"
#include "support/fakes/FakeRoles.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

namespace qm {
namespace {

using State = MenuBarController::DictationState;
using Tint = MenuBarController::Tint;
using Action = MenuBarController::Action;
using Kind = MenuBarController::MenuEntry::Kind;

// Stands in for the tray item and appends each appearance to a list that belongs to the test. The
// controller takes ownership of the item, so the test reads the list instead; the list must
// outlive the item.
struct RecordingStatusItem : MenuBarStatusItem {
    QList<MenuBarController::Appearance>* shown;
    explicit RecordingStatusItem(QList<MenuBarController::Appearance>* list) : shown(list) {}
    void setAppearance(const MenuBarController::Appearance& appearance) override { shown->append(appearance); }
};

// Holds the fakes a controller works on. The shell and the roles write to one journal, so calls()
// shows their calls in the order they were made. The fixture has to outlive the controllers it
// makes, because they use its members and the quit handler captures it.
struct MenuFixture {
    InMemoryUserDefaults defaults;
    MenuBarNotifications navigation;
    test::FakeRoles roles;
    // Declared after roles, because members are initialised in declaration order and the shell
    // takes the journal from it.
    test::FakeApplicationShell shell{roles.journal};
    // Read when controller() runs, so a test sets it before asking for a controller.
    bool dictationGone = false;

    // The item over the fakes; without dictation its role is the null object.
    std::unique_ptr<MenuBarController> controller()
    {
        m_context = roles.context();
        if (dictationGone)
            m_context.dictation = AppContext().dictation;
        auto item = std::make_unique<MenuBarController>(m_context, shell, defaults, navigation);
        // Quitting is a signal and not a call on a fake, so it is written to the journal by hand
        // to take its place in the order of calls.
        QObject::connect(item.get(), &MenuBarController::quitRequested, [this] { roles.journal->append("quit"); });
        return item;
    }
    QStringList calls() const { return roles.calls(); }

private:
    AppContext m_context;
};

// Separators become "---", so one list comparison covers the titles and the grouping of the menu.
QStringList titles(const QList<MenuBarController::MenuEntry>& entries)
{
    QStringList result;
    for (const auto& entry : entries)
        result << (entry.kind == Kind::separator ? QStringLiteral("---") : entry.title);
    return result;
}

TEST(MenuBarController, SymbolTintAndToolTipFollowDictationAndListenMode)
{
    struct Case {
        State state;
        bool listening;
        bool tintWhileRecording;
        const char* symbol;
        Tint tint;
        const char* toolTip;
    };
    const char* hotkeys = "Quillmarsh — hold Right Super to dictate · Ctrl+Alt+Shift+L for Listen · Ctrl+Alt+Shift+Space to ask";
    // Recording takes precedence over Listen Mode only while its tint is enabled. With both
    // active, the setting turns the result from red and "recording" to yellow and "Listen Mode
    // active", while the symbol stays "waveform". With recording alone and the setting off, the
    // tool tip falls back to the hotkeys.
    const Case cases[] = {
        {State::idle, false, true, "waveform.badge.mic", Tint::templateImage, hotkeys},
        {State::idle, true, true, "ear.fill", Tint::yellow, "Quillmarsh — Listen Mode active"},
        {State::listening, false, true, "waveform", Tint::red, "Quillmarsh — recording"},
        {State::listening, true, true, "waveform", Tint::red, "Quillmarsh — recording"},
        {State::listening, true, false, "waveform", Tint::yellow, "Quillmarsh — Listen Mode active"},
        {State::listening, false, false, "waveform", Tint::templateImage, hotkeys},
        {State::transcribing, false, true, "ellipsis.circle", Tint::templateImage, hotkeys},
        {State::permissionNeeded, false, true, "exclamationmark.triangle", Tint::templateImage, hotkeys},
    };
    for (const Case& c : cases) {
        // Each case gets its own fixture, so no setting or listening state carries over from the
        // case before.
        MenuFixture fixture;
        fixture.roles.listening->listening = c.listening;
        fixture.defaults.setBoolean(QStringLiteral("ui.tintMenuBarWhileRecording"), c.tintWhileRecording);
        const auto controller = fixture.controller();
        const auto appearance = controller->appearanceFor(c.state);
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(appearance.symbol, QString::fromUtf8(c.symbol));
        EXPECT_EQ(appearance.tint, c.tint);
        EXPECT_EQ(appearance.toolTip, QString::fromUtf8(c.toolTip));
    }
}

TEST(MenuBarController, ToolTipNamesTheDictationKeyAndTheChordsInUse)
{
    MenuFixture fixture;
    // With the assistant off, the tool tip loses its last part, the chord "to ask", and ends with
    // the one for Listen.
    fixture.defaults.setBoolean(QStringLiteral("assistant.enabled"), false);
    fixture.defaults.setString(QStringLiteral("hotkey.modifier"), QStringLiteral("rightOption"));
    // The modifiers and the key are stored as separate numbers; together this pair must be shown
    // as Super+M.
    fixture.defaults.setInteger(QStringLiteral("hotkey.listen.mods"), 8);
    fixture.defaults.setInteger(QStringLiteral("hotkey.listen.key"), 46);
    const auto controller = fixture.controller();
    EXPECT_EQ(controller->appearanceFor(State::idle).toolTip,
              QStringLiteral("Quillmarsh — hold Right Alt to dictate · Super+M for Listen"));

    // A name that is not a known key, such as leftPinky, falls back to Right Super instead of
    // leaving a gap in the text.
    const std::pair<const char*, const char*> keys[] = {{"rightCommand", "Right Super"}, {"rightShift", "Right Shift"},
                                                        {"rightControl", "Right Ctrl"}, {"fn", "Fn"},
                                                        {"leftPinky", "Right Super"},   {"", "Right Super"}};
    for (const auto& [raw, name] : keys)
        EXPECT_EQ(dictationKeyName(QString::fromUtf8(raw)), QString::fromUtf8(name)) << raw;
}

TEST(MenuBarController, SetUpShowsTheFirstToolTipThenTheCurrentState)
{
    MenuFixture fixture;
    fixture.roles.dictation->current = State::transcribing;
    QList<MenuBarController::Appearance> shown;
    const auto controller = fixture.controller();
    controller->setUp(std::make_unique<RecordingStatusItem>(&shown));
    // Checked before any event is processed, so the first appearance must come from within setUp
    // itself. The one for the transcribing state may follow through the event loop, which is why
    // the size of 2 is waited for.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first().toolTip, QStringLiteral("Quillmarsh — hold right Super to dictate"));
    EXPECT_EQ(shown.first().symbol, QStringLiteral("waveform.badge.mic"));
    ASSERT_TRUE(QM_PUMP_UNTIL(shown.size() == 2));
    EXPECT_EQ(shown.last().symbol, QStringLiteral("ellipsis.circle"));

    // With the dictation controller gone the item reads as idle.
    MenuFixture gone;
    gone.dictationGone = true;
    const auto orphan = gone.controller();
    // No status item was handed to this controller, so refreshing must work without one, and the
    // result is read from the controller itself.
    orphan->refreshAppearance();
    EXPECT_EQ(orphan->currentAppearance().symbol, QStringLiteral("waveform.badge.mic"));
}

TEST(MenuBarController, MenuListsItsEntriesInOrder)
{
    MenuFixture fixture;
    const auto controller = fixture.controller();
    EXPECT_EQ(titles(controller->menuEntries()),
              (QStringList{"Show Quillmarsh", "Start / Stop Dictation", "Start Listen Mode", "Ask Quillmarsh…", "---",
                           "Open Library", "Settings…", "---", "Accessibility Settings…", "---", "Quit Quillmarsh"}));
    // The indexes follow the list above: 1 is dictation, 2 is Listen Mode and 6 is Settings. A new
    // entry placed before them shifts these checks.
    const auto entries = controller->menuEntries();
    EXPECT_EQ(entries[1].keyEquivalent, QStringLiteral("d"));
    EXPECT_EQ(entries[6].keyEquivalent, QStringLiteral(","));
    EXPECT_EQ(entries.last().keyEquivalent, QStringLiteral("q"));
    EXPECT_FALSE(entries[2].checked);

    // The same controller is asked again without a refresh in between, so the entries have to
    // reflect the state at the time of the call.
    fixture.roles.listening->listening = true;
    fixture.defaults.setBoolean(QStringLiteral("assistant.enabled"), false);
    const auto listening = controller->menuEntries();
    EXPECT_EQ(listening[2].title, QStringLiteral("Stop Listen Mode"));
    EXPECT_TRUE(listening[2].checked);
    EXPECT_FALSE(titles(listening).contains(QStringLiteral("Ask Quillmarsh…")));
}

TEST(MenuBarController, QuickPasteListsTheFirstFiveDictations)
{
    MenuFixture fixture;
    // A file stands first and a link last, so the section must choose entries by their source and
    // not by their position alone.
    fixture.roles.history->entries << MenuBarController::HistoryEntry{QStringLiteral("file"), QStringLiteral("a lecture")};
    // Odd numbers become dictations and even ones voice memos, and both kinds count. Of the seven,
    // notes 6 and 7 fall beyond the limit of five.
    for (int i = 1; i <= 7; ++i) {
        fixture.roles.history->entries << MenuBarController::HistoryEntry{i % 2 ? QStringLiteral("dictation") : QStringLiteral("voiceMemo"),
                                                           QStringLiteral("note %1").arg(i)};
    }
    fixture.roles.history->entries << MenuBarController::HistoryEntry{QStringLiteral("url"), QStringLiteral("a podcast")};
    const auto controller = fixture.controller();
    const auto entries = controller->menuEntries();
    const QStringList all = titles(entries);
    const int heading = all.indexOf(QStringLiteral("Quick paste — last dictations"));
    // A missing heading gives -1 and stops the test here; a position above 0 also makes the look
    // at the entry before it valid.
    ASSERT_GT(heading, 0);
    EXPECT_EQ(all[heading - 1], QStringLiteral("---"));
    EXPECT_EQ(entries[heading].kind, Kind::heading);
    // Six titles are compared, the five notes and the separator that closes the section.
    EXPECT_EQ(all.mid(heading + 1, 6),
              (QStringList{"1. note 1", "2. note 2", "3. note 3", "4. note 4", "5. note 5", "---"}));
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(entries[heading + n].keyEquivalent, QString::number(n));
        EXPECT_EQ(entries[heading + n].action, Action::pasteRecent);
    }

    fixture.roles.history->entries = {{QStringLiteral("file"), QStringLiteral("only a file")}};
    EXPECT_FALSE(titles(controller->menuEntries()).contains(QStringLiteral("Quick paste — last dictations")));
    // The section takes its separator with it: three are left, as in a menu without any history.
    EXPECT_EQ(titles(controller->menuEntries()).count(QStringLiteral("---")), 3);
}

TEST(MenuBarController, RecentTitlesAreOneLineOfAtMostSixtyCharacters)
{
    // Exactly sixty characters pass unchanged. A sixty-first is replaced by "…", so the cut text
    // is sixty characters plus the ellipsis, and the "1. " in front is not counted.
    const QString sixty(60, QLatin1Char('a'));
    // Three emoji of two UTF-16 units each and two joiners make 8 units, so sixty of them are 480
    // units long. A limit counted in units would cut this text after the seventh emoji.
    const QString emoji = QStringLiteral("👩‍👩‍👧");
    const std::pair<QString, QString> cases[] = {
        {sixty, QStringLiteral("1. ") + sixty},
        {sixty + QLatin1Char('b'), QStringLiteral("1. ") + sixty + QStringLiteral("…")},
        {QStringLiteral("first\nsecond"), QStringLiteral("1. first second")},
        // A family emoji is one character of several code units.
        {emoji.repeated(60), QStringLiteral("1. ") + emoji.repeated(60)},
        {emoji.repeated(61), QStringLiteral("1. ") + emoji.repeated(60) + QStringLiteral("…")},
    };
    for (const auto& [text, title] : cases)
        EXPECT_EQ(MenuBarController::recentDictationTitle(1, text), title);
}

TEST(MenuBarController, TrayMenuShowsAnAmpersandOfADictationAsWritten)
{
    // The tray menu takes "&x" as a mnemonic mark and draws "&&" as one "&".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("1. R&D budget"), QStringLiteral("1. R&&D budget")},
        {QStringLiteral("2. a && b &"), QStringLiteral("2. a &&&& b &&")},
        {QStringLiteral("Open Library"), QStringLiteral("Open Library")},
    };
    // Each ampersand is doubled on its own, so "&&" in a dictation becomes "&&&&" and is not taken
    // for one that is already escaped.
    for (const auto& [title, text] : cases)
        EXPECT_EQ(TrayStatusItem::actionText(title), text);
}

TEST(MenuBarController, ActionsReachTheirServicesAndTheMainWindow)
{
    MenuFixture fixture;
    // The text has a line feed because the menu title flattens it to a space, while the paste must
    // deliver it unchanged.
    fixture.roles.history->entries << MenuBarController::HistoryEntry{QStringLiteral("dictation"), QStringLiteral("line one\nline two")};
    const auto controller = fixture.controller();
    QSignalSpy history(&fixture.navigation, &MenuBarNotifications::ostrelOpenHistory);
    QSignalSpy settings(&fixture.navigation, &MenuBarNotifications::ostrelOpenSettings);

    // Performs the entries from top to bottom, so the journal follows the order of the menu.
    // Separators and the quick paste heading are performed too and must leave no trace in it.
    for (const auto& entry : controller->menuEntries())
        controller->perform(entry);

    // The main window comes to the front three times: for Show Quillmarsh, Open Library and
    // Settings. The last two also raise one navigation signal each, counted below.
    EXPECT_EQ(fixture.calls(),
              (QStringList{"shell.bringMainWindowToFront", "dictation.toggle", "listening.toggle", "askBar.showPanel",
                           "shell.bringMainWindowToFront", "shell.bringMainWindowToFront",
                           "paste.pasteIntoFrontApp", "dictation.requestAccessibility", "quit"}));
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(settings.count(), 1);
    // The full text is pasted, line feeds included.
    EXPECT_EQ(fixture.roles.paste->pasted, QStringList{QStringLiteral("line one\nline two")});
}

TEST(MenuBarController, AQuickPasteThisDesktopCannotTypeSaysTheTextIsOnTheClipboard)
{
    MenuFixture fixture;
    fixture.roles.history->entries << MenuBarController::HistoryEntry{QStringLiteral("dictation"), QStringLiteral("note")};
    const auto controller = fixture.controller();
    // Finds the first quick paste entry and returns it by value, since the list it comes from is a
    // temporary that ends with the loop.
    const auto pasteEntry = [&] {
        for (const auto& entry : controller->menuEntries()) {
            if (entry.action == Action::pasteRecent)
                return entry;
        }
        return MenuBarController::MenuEntry{};
    }();
    ASSERT_EQ(pasteEntry.action, Action::pasteRecent);

    controller->perform(pasteEntry);
    EXPECT_TRUE(fixture.shell.alerts.isEmpty()) << "a paste under way needs no word";
    // The same entry is performed again with only the paste result changed, so the alert can come
    // from nothing but that result.
    fixture.roles.paste->result = PasteResult::notSupported;
    controller->perform(pasteEntry);
    EXPECT_EQ(fixture.shell.alerts,
        (QStringList{QStringLiteral("This desktop does not let Quillmarsh paste into other applications."),
            QStringLiteral("The text is on the clipboard: press Ctrl+V where you want it."), QStringLiteral("OK")}));
}

TEST(MenuBarController, DictationActionsDoNothingOnceTheControllerIsGone)
{
    MenuFixture fixture;
    fixture.dictationGone = true;
    const auto controller = fixture.controller();
    // Only the two actions that go through the dictation role are performed; others, such as Show
    // Quillmarsh, would write to the journal and hide what is tested.
    for (const auto& entry : controller->menuEntries()) {
        if (entry.action == Action::toggleDictation || entry.action == Action::openAccessibility)
            controller->perform(entry);
    }
    EXPECT_TRUE(fixture.calls().isEmpty());
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// The share of the icon's pixels that are drawn, and their average colour.
std::pair<double, QColor> inkOf(const QIcon& icon)
{
    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    qint64 red = 0, green = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels less than half opaque are left out, so faint smoothed edges add neither to
            // the share nor to the colour.
            if (c.alpha() < 128)
                continue;
            ++drawn;
            red += c.red();
            green += c.green();
            blue += c.blue();
        }
    }
    // An empty icon returns here, because the averages below would divide by zero. Its share of 0
    // then fails the check for drawn pixels.
    if (drawn == 0)
        return {0.0, QColor()};
    // The share uses the image's real size, since a scaled display can yield more than 32 by 32
    // pixels. For example, 64 drawn pixels of 1024 give 0.0625.
    return {double(drawn) / (image.width() * image.height()), QColor(int(red / drawn), int(green / drawn), int(blue / drawn))};
}

TEST(MenuBarIcon, EverySymbolIsDrawnInItsTint)
{
    using Tint = MenuBarController::Tint;
    // Thin line symbols cover little of the icon, so the bar is low: at 32 by 32 pixels, 31 drawn
    // ones are enough to exceed 0.03.
    for (const char* symbol : {"waveform.badge.mic", "ear.fill", "waveform", "ellipsis.circle", "exclamationmark.triangle"}) {
        const auto [share, colour] = inkOf(menuBarIcon(QString::fromLatin1(symbol), Tint::templateImage));
        EXPECT_GT(share, 0.03) << symbol;
    }
    const QColor red = inkOf(menuBarIcon(QStringLiteral("waveform"), Tint::red)).second;
    const QColor yellow = inkOf(menuBarIcon(QStringLiteral("ear.fill"), Tint::yellow)).second;
    // The tint is judged by the distance between channels and not by an exact shade: an average
    // red of 200 passes with green at 60 but fails with green at 130.
    EXPECT_GT(red.red(), red.green() + 80);
    EXPECT_GT(yellow.green(), yellow.blue() + 80);
}

} // namespace
} // namespace qm
