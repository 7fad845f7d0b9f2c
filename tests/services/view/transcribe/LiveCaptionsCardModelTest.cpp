// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MenuBarNotifications.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/view/transcribe/LiveCaptionsCardModel.h"
#include "support/fakes/FakeLiveCaptionsControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Drives the live captions card over a fake captions control and in-memory settings, and compares
// the texts, icon and error it offers with what those two hold. A test changes the fake or the
// settings first and then reads the card, or calls the card and reads the fake's journal of calls.
// The card is built over both objects, so they are declared before it and outlive it.
class LiveCaptionsCardModelTest : public ::testing::Test {
protected:
    test::FakeLiveCaptionsControl captions;
    InMemoryUserDefaults defaults;
    LiveCaptionsCardModel card{captions, defaults};
};

TEST_F(LiveCaptionsCardModelTest, TheStoppedLineNamesTheHotkeyInDesktopModifierNames)
{
    EXPECT_EQ(card.title(), u"Live captions are off"_qs);
    EXPECT_EQ(card.statusLine(), u"Floating subtitles for the microphone · Ctrl+Alt+Shift+C anywhere"_qs);

    QSignalSpy changed(&card, &LiveCaptionsCardModel::changed);
    // Key code 4242 has no name of its own and comes out as key#4242; modifier value 8 reads as
    // Super.
    SettingsKeys::captionsHotkeyKey.write(defaults, 4242);
    SettingsKeys::captionsHotkeyMods.write(defaults, 8);
    // The count covers a signal that arrived before the wait began, for which wait would time out
    // and return false.
    ASSERT_TRUE(changed.wait(2000) || changed.count() > 0);
    EXPECT_EQ(card.hotkeyText(), u"Super+key#4242"_qs);
}

TEST_F(LiveCaptionsCardModelTest, RunningShowsTheLatestCaptionOrListening)
{
    captions.running = true;
    emit captions.changed();
    EXPECT_EQ(card.icon(), u"captions.bubble.fill"_qs);
    EXPECT_EQ(card.title(), u"Live captions are on"_qs);
    EXPECT_EQ(card.statusLine(), u"Listening…"_qs);
    EXPECT_EQ(card.buttonTitle(), u"Stop"_qs);
    // No changed signal follows, so this also shows that the status line reads the caption when
    // asked instead of keeping a copy.
    captions.caption = u"and then the second speaker"_qs;
    EXPECT_EQ(card.statusLine(), captions.caption);
}

TEST_F(LiveCaptionsCardModelTest, AnErrorShowsEvenWhenEmptyAndTheNextStartClearsIt)
{
    // Having an error is separate from its text: an empty one still shows.
    captions.error = QString();
    EXPECT_TRUE(card.showsError());
    EXPECT_TRUE(card.errorText().isEmpty());

    card.toggle();
    EXPECT_FALSE(card.showsError());
    EXPECT_TRUE(card.isRunning());
    captions.error = u"Microphone could not be started."_qs;
    card.toggle();
    // A stop keeps the error.
    EXPECT_FALSE(card.isRunning());
    EXPECT_EQ(card.errorText(), u"Microphone could not be started."_qs);
    // Each toggle attaches before it starts or stops, so two toggles leave four entries in this
    // order.
    EXPECT_EQ(captions.calls(), (QStringList{u"liveCaptions.attach"_qs, u"liveCaptions.startCaptions"_qs,
                                             u"liveCaptions.attach"_qs, u"liveCaptions.stopCaptions"_qs}));
}

TEST_F(LiveCaptionsCardModelTest, ChangeHotkeyOpensTheHotkeysSettings)
{
    QSignalSpy opened(&MenuBarNotifications::shared(), &MenuBarNotifications::ostrelSettingsSection);
    card.changeHotkey();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toMap().value(u"section"_qs).toString(), u"hotkeys"_qs);
}

} // namespace
} // namespace qm
