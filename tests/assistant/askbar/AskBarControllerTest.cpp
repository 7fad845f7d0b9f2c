// SPDX-License-Identifier: GPL-3.0-or-later
#include "AskBarFixture.h"

#include "core/settings/SettingsKeys.h"
#include "support/LoggedText.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::AskBarWorld;
using Player = InMemoryMprisPlayback::Player;

// Drives an AskBarController over the fakes of AskBarWorld and reads the outcome from what those
// fakes recorded. The chord tests write settings to the world's defaults, mark the bar installed
// and then call reloadHotkey, the step that hands a chord to the fake. The panel tests follow a
// show and a close: a show refreshes the engine label and pauses playing media, a close resets the
// session and resumes what was paused. Each test builds its own world, so recorded calls and
// counts start empty.
constexpr std::uint32_t ctrlAltShift = 0x1000 | 0x0800 | 0x0200;

TEST(AskBarController, BindsTheChordOfTheSettings)
{
    using Chord = std::pair<std::uint32_t, std::uint32_t>;
    // The settings use their own modifier bits, which the controller translates for the chord: 7
    // (1 | 2 | 4) becomes 0x1a00, and 8 | 1 becomes 0x100 | 0x1000. Bits 16 and 32 translate to
    // nothing, so that row counts as having no modifiers.
    const struct {
        const char* name;
        // Wider than the 32 bits a chord takes, so a row can store a value that must be rejected
        // rather than cut down: the low 32 bits of 1 << 33 are 0, and -49 would wrap to
        // 4294967247.
        qint64 key;
        qint64 mods;
        bool refused;
        std::vector<Chord> registered;
        // What reloadHotkey returns. Having nothing to bind counts as success; a chord that was
        // tried and refused gives false.
        bool answer;
    } cases[] = {
        {"the default chord", 49, 7, false, {{49, ctrlAltShift}}, true},
        {"Super and a letter", 37, 8 | 1, false, {{37, 0x1000 | 0x100}}, true},
        {"no key", 0, 7, false, {}, true},
        {"no modifiers", 49, 0, false, {}, true},
        {"only bits above the known modifiers", 49, 16 | 32, false, {}, true},
        {"a key beyond 32 bits", qint64(1) << 33, 7, false, {}, true},
        {"a negative key", -49, 7, false, {}, true},
        // Another client holds the chord.
        {"refused", 49, 7, true, {{49, ctrlAltShift}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AskBarWorld world;
        world.chord->refuse = c.refused;
        SettingsKeys::askHotkeyKey.write(world.defaults, c.key);
        SettingsKeys::askHotkeyMods.write(world.defaults, c.mods);
        // Without this mark reloadHotkey binds nothing and still returns true, so the rows that
        // expect a chord would fail.
        world.controller->setInstalled(true);
        EXPECT_EQ(world.controller->reloadHotkey(), c.answer);
        // The refused row also lists its chord, because the fake records an attempt before it
        // applies the refusal.
        EXPECT_EQ(world.chord->registered, c.registered);
        // Nothing to bind removes an earlier chord.
        if (c.registered.empty()) {
            EXPECT_EQ(world.chord->unregisters, 1);
        }
    }
}

TEST(AskBarController, ARefusedChordIsLoggedAndTheMenuStillOpensThePanel)
{
    AskBarWorld world;
    world.chord->refuse = true;
    world.controller->setInstalled(true);
    EXPECT_FALSE(world.controller->reloadHotkey());
    // No key or modifiers were written, so these are the default values. The modifiers are logged
    // as translated: 0x1000 | 0x0800 | 0x0200 = 0x1a00.
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("AskBar: the chord was refused (key 49, modifiers 0x1a00)")));
    EXPECT_TRUE(world.controller->showPanel());
    EXPECT_TRUE(world.controller->panel().isVisible());
}

TEST(AskBarController, InstallingMarksAndTheReloadBindsOnce)
{
    AskBarWorld world;
    // Not installed: nothing is bound, and an earlier chord goes.
    EXPECT_TRUE(world.controller->reloadHotkey());
    EXPECT_TRUE(world.chord->registered.empty());
    EXPECT_EQ(world.chord->unregisters, 1);

    // Installing twice binds nothing by itself; the one reload binds once.
    world.controller->setInstalled(true);
    world.controller->setInstalled(true);
    EXPECT_TRUE(world.controller->isInstalled());
    EXPECT_TRUE(world.chord->registered.empty());
    EXPECT_TRUE(world.controller->reloadHotkey());
    // Counts attempts since the world was built, so a binding made by either setInstalled call
    // would make this 2 or more.
    EXPECT_EQ(world.chord->registered.size(), 1u);

    world.controller->setInstalled(false);
    world.controller->unregisterHotkey();
    EXPECT_FALSE(world.chord->bound);
    EXPECT_FALSE(world.controller->isInstalled());
}

TEST(AskBarController, TheChordTogglesThePanel)
{
    AskBarWorld world;
    // Something must be playing, or the show would have nothing to pause and pausedMedia would
    // stay false.
    world.players->players = {Player{QStringLiteral("org.mpris.MediaPlayer2.one"), true}};
    world.controller->setInstalled(true);
    ASSERT_TRUE(world.controller->reloadHotkey());
    ASSERT_TRUE(world.chord->onTrigger);

    world.chord->onTrigger();
    EXPECT_TRUE(world.controller->panel().isVisible());
    // The whole list is compared, so opening by chord must neither set nor submit a question.
    EXPECT_EQ(world.session->calls, QStringList{QStringLiteral("refreshEngineLabel")});
    EXPECT_TRUE(world.controller->pausedMedia());

    world.chord->onTrigger();
    EXPECT_FALSE(world.controller->panel().isVisible());
    // The list was not cleared in between: its first entry comes from the show, and the close adds
    // just the reset.
    EXPECT_EQ(world.session->calls, (QStringList{QStringLiteral("refreshEngineLabel"), QStringLiteral("reset")}));
    EXPECT_FALSE(world.controller->pausedMedia());
    EXPECT_TRUE(world.players->players[0].playing);
    // The panel is built once and kept.
    world.chord->onTrigger();
    EXPECT_EQ(world.contentsBuilt, 1);
}

TEST(AskBarController, WithTheAssistantOffTheNoticeShowsAndNoPanelIsBuilt)
{
    AskBarWorld world;
    world.players->players = {Player{QStringLiteral("org.mpris.MediaPlayer2.one"), true}};
    SettingsKeys::assistantEnabled.write(world.defaults, false);
    EXPECT_FALSE(world.controller->showPanel());
    EXPECT_FALSE(world.controller->askQuestion(QStringLiteral("What was that?")));
    // One notice for each of the two refused calls; asking a question is stopped by the same
    // setting as showing the panel.
    EXPECT_EQ(world.notices, 2);
    EXPECT_FALSE(world.controller->panel().isBuilt());
    EXPECT_EQ(world.contentsBuilt, 0);
    EXPECT_TRUE(world.session->calls.isEmpty());
    EXPECT_EQ(world.players->players[0].pauses, 0);
}

TEST(AskBarController, AQuestionAskedFromOutsideIsSubmittedAndOnlyItsLengthLogged)
{
    AskBarWorld world;
    // The readable prefix is 16 characters long, so the total is exactly 100000, the length the
    // log line must report. The prefix is also what the log is searched for below.
    const QString question = QStringLiteral("secret-question-") + QString(100'000 - 16, QLatin1Char('x'));
    EXPECT_TRUE(world.controller->askQuestion(question));
    EXPECT_TRUE(world.controller->panel().isVisible());
    // The order matters: the panel is shown first, and the text must be in the session before
    // submit is called.
    EXPECT_EQ(world.session->calls,
              (QStringList{QStringLiteral("refreshEngineLabel"), QStringLiteral("setQuestion"), QStringLiteral("submit")}));
    // The session gets the question at full length. This has to be read before a close, since
    // reset clears it.
    EXPECT_EQ(world.session->current, question);
    const QString log = test::loggedLines();
    EXPECT_TRUE(log.contains(QStringLiteral("AskBar: question asked by voice (100000 characters)")));
    EXPECT_FALSE(log.contains(QStringLiteral("secret-question")));
}

TEST(AskBarController, PausesOnlyWhatPlaysAndResumesOnlyThat)
{
    AskBarWorld world;
    const QString first = QStringLiteral("org.mpris.MediaPlayer2.first");
    const QString second = QStringLiteral("org.mpris.MediaPlayer2.second");
    world.players->players = {Player{first, true}, Player{second, false}};

    ASSERT_TRUE(world.controller->showPanel());
    EXPECT_EQ(world.players->find(first)->pauses, 1);
    EXPECT_EQ(world.players->find(second)->pauses, 0);
    // A second show pauses nothing new and forgets nothing.
    ASSERT_TRUE(world.controller->showPanel());
    EXPECT_EQ(world.players->find(first)->pauses, 1);
    // The second show finds no player playing. If it replaced the remembered names with that empty
    // result, the close below would leave the first player paused.
    EXPECT_TRUE(world.controller->pausedMedia());

    world.controller->closePanel();
    EXPECT_EQ(world.players->find(first)->plays, 1);
    EXPECT_EQ(world.players->find(second)->plays, 0);
    EXPECT_FALSE(world.controller->pausedMedia());
    // Closing again starts nothing.
    world.controller->closePanel();
    EXPECT_EQ(world.players->find(first)->plays, 1);
}

TEST(AskBarController, APauseThatLandsAfterTheCloseIsResumedAtOnce)
{
    AskBarWorld world;
    const QString first = QStringLiteral("org.mpris.MediaPlayer2.first");
    world.players->players = {Player{first, true}};
    // The fake keeps back its answer to the pause until heldAnswer is called, so the close can
    // come between request and answer.
    world.players->holdPauseAnswer = true;
    // What a view that shows "Continue" sees at each change.
    std::vector<bool> seen;
    world.media->changed = [&] { seen.push_back(world.controller->pausedMedia()); };
    ASSERT_TRUE(world.controller->showPanel());
    EXPECT_TRUE(world.controller->pausedMedia()) << "a pause on its way counts";
    world.controller->closePanel();
    // The names of the paused players arrive with the answer, so the close has nothing to resume
    // yet.
    EXPECT_EQ(world.players->find(first)->plays, 0);
    world.players->heldAnswer();
    EXPECT_EQ(world.players->find(first)->plays, 1);
    EXPECT_FALSE(world.controller->pausedMedia());
    // After the first true the mark stays false: the late answer leads straight to a resume and
    // must not make "Continue" appear again on a closed panel.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
}

TEST(AskBarController, ClearingThePausedMarkForgetsThePlayers)
{
    AskBarWorld world;
    const QString first = QStringLiteral("org.mpris.MediaPlayer2.first");
    world.players->players = {Player{first, true}};
    ASSERT_TRUE(world.controller->showPanel());
    // Setting the mark while it is already set changes nothing; clearing it is what drops the
    // remembered names.
    world.controller->setPausedMedia(true);
    EXPECT_TRUE(world.controller->pausedMedia());
    world.controller->setPausedMedia(false);
    EXPECT_FALSE(world.controller->pausedMedia());
    world.controller->closePanel();
    // The close still runs, but with the names forgotten it sends no Play and the player stays
    // paused.
    EXPECT_EQ(world.players->find(first)->plays, 0);
}

TEST(AskBarController, TheContentsCloseActionEscapeAndTheWindowManagersCloseAllClose)
{
    AskBarWorld world;
    const QString first = QStringLiteral("org.mpris.MediaPlayer2.first");
    world.players->players = {Player{first, true}};
    ASSERT_TRUE(world.controller->showPanel());
    // Filled when the first show builds the contents; it is the close callback the panel hands to
    // them.
    ASSERT_TRUE(world.contentClose);
    world.contentClose();
    EXPECT_FALSE(world.controller->panel().isVisible());
    EXPECT_TRUE(world.session->calls.contains(QStringLiteral("reset")));

    ASSERT_TRUE(world.controller->showPanel());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers before it returns, so visibility can be checked on the next line and the
    // event can live on the stack.
    QCoreApplication::sendEvent(world.controller->panel().window(), &escape);
    EXPECT_FALSE(world.controller->panel().isVisible());

    ASSERT_TRUE(world.controller->showPanel());
    // Drops the entries of the earlier rounds and of the show just made, so the comparison below
    // proves that this close resets the session exactly once.
    world.session->calls.clear();
    QCloseEvent close;
    QCoreApplication::sendEvent(world.controller->panel().window(), &close);
    EXPECT_FALSE(world.controller->panel().isVisible());
    EXPECT_EQ(world.session->calls, QStringList{QStringLiteral("reset")});
    // Each of the three closes resumed what its show had paused.
    EXPECT_EQ(world.players->find(first)->plays, 3);
}

} // namespace
} // namespace qm
