// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "core/Localization.h"
#include "library/view/DetailEnvironment.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/PlayerBarModel.h"
#include "platform/UserDefaults.h"
#include "support/fakes/FakeTranscriptPlayback.h"

#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks how the player bar turns the shown item and the user's gestures into calls on a playback
// object. Each test gives the detail view model an item, builds a bar over it, and puts the fake
// player into a known state with setLoaded. It then reads either the fake's ordered call log or
// the bar's own texts and progress. The log already holds the load made for the item, so tests
// that compare it exactly clear it first.
HistoryItem itemWithAudio(const QString& path)
{
    HistoryItem item;
    item.sourceName = QStringLiteral("talk.mp3");
    item.audioPath = path;
    return item;
}

class PlayerBarModelTest : public ::testing::Test {
protected:
    // Written before every test because the labels are compared in English and the last test
    // leaves the defaults in Russian.
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("en")); }

    // Hands out a plain pointer to the fixture's player. The bars are locals of the test bodies,
    // so they are gone before the player and the detail model are.
    HistoryDetailEnvironment environment()
    {
        HistoryDetailEnvironment result;
        result.playback = &player;
        return result;
    }

    test::FakeTranscriptPlayback player;
    ManualClock findClock;
    HistoryDetailViewModel detail{test::detailEnvironment(findClock)};
};

TEST_F(PlayerBarModelTest, LoadsTheShownItemsAudioAndNothingWithoutOne)
{
    detail.setItem(itemWithAudio(QStringLiteral("/recordings/talk.mp3")));
    PlayerBarModel bar(detail, environment());
    // The item was set before the bar existed, so this one load shows that the bar picks up what
    // is already on display.
    EXPECT_EQ(player.calls(), QStringList{QStringLiteral("playback.load(/recordings/talk.mp3)")});

    // The same recording under a changed item stays loaded where it is.
    HistoryItem edited = *detail.item();
    edited.text = QStringLiteral("edited");
    detail.setItem(edited);
    EXPECT_EQ(player.calls().size(), 1);

    HistoryItem silent;
    silent.sourceName = QStringLiteral("notes.txt");
    detail.setItem(silent);
    // An item without audio is not merely skipped: an empty load takes the previous recording out
    // of the player.
    EXPECT_EQ(player.calls().last(), QStringLiteral("playback.load()"));
    EXPECT_FALSE(bar.available());
}

TEST_F(PlayerBarModelTest, ArrowsStepFivePercentOfTheClipBetweenOneAndTenSeconds)
{
    detail.setItem(itemWithAudio(QStringLiteral("/recordings/talk.mp3")));
    PlayerBarModel bar(detail, environment());
    // A step is 5% of the length, held between 1 and 10 s: 60 s gives 3, 600 s gives 30 cut to 10,
    // and 10 s gives 0.5 raised to 1. Near the end, 59 + 3 = 62 stops at 60, and the step back
    // from there lands on 57.
    const struct {
        const char* name;
        double duration;
        double start;
        double afterForward;
        double afterBackward; // one step back from afterForward
    } cases[] = {
        {"60-second clip", 60, 30, 33, 30},
        {"10-minute clip", 600, 300, 310, 300},
        {"10-second clip", 10, 5, 6, 5},
        {"kept inside the end", 60, 59, 60, 57},
        {"kept inside the start", 60, 0.5, 3.5, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player.setLoaded(c.duration, c.start, true);
        bar.stepForward();
        EXPECT_DOUBLE_EQ(player.currentTime(), c.afterForward);
        bar.stepBackward();
        EXPECT_DOUBLE_EQ(player.currentTime(), c.afterBackward);
    }
    // 1.5 − 3 would be −1.5, so the position stops at 0.
    player.setLoaded(60, 1.5, true);
    bar.stepBackward();
    EXPECT_DOUBLE_EQ(player.currentTime(), 0);
}

TEST_F(PlayerBarModelTest, AClipWithoutALengthCannotBeSought)
{
    detail.setItem(itemWithAudio(QStringLiteral("/recordings/empty.wav")));
    PlayerBarModel bar(detail, environment());
    player.setLoaded(0);
    player.clearCalls();
    EXPECT_TRUE(bar.available());
    EXPECT_FALSE(bar.canSeek());
    bar.stepForward();
    bar.stepBackward();
    bar.tapScrubber(50, 100);
    EXPECT_THAT(player.calls(), ::testing::IsEmpty());
    // With a length of 0 there is nothing to divide the position by, and progress reads 0.
    EXPECT_EQ(bar.progress(), 0);
}

TEST_F(PlayerBarModelTest, SeekingStartsAPausedPlayer)
{
    detail.setItem(itemWithAudio(QStringLiteral("/recordings/talk.mp3")));
    PlayerBarModel bar(detail, environment());
    player.setLoaded(120);
    player.clearCalls();

    // The tap is at 150 of 300 pixels, half of 120 s, hence 60. The seek comes before the play, so
    // sound starts at the new place.
    bar.tapScrubber(150, 300);
    EXPECT_EQ(player.calls(), (QStringList{QStringLiteral("playback.seek(60)"), QStringLiteral("playback.play")}));
    EXPECT_TRUE(bar.isPlaying());
    EXPECT_DOUBLE_EQ(bar.progress(), 0.5);

    // A playing player only moves; a tap beyond the end seeks to the end.
    player.clearCalls();
    // 400 / 300 is beyond the whole width and is held to the clip's 120 s.
    bar.tapScrubber(400, 300);
    EXPECT_EQ(player.calls(), QStringList{QStringLiteral("playback.seek(120)")});
    player.clearCalls();
    bar.seekTo(-4);
    EXPECT_EQ(player.calls(), QStringList{QStringLiteral("playback.seek(0)")});
}

TEST_F(PlayerBarModelTest, TheButtonTogglesAndTheTextsFollowThePlayer)
{
    detail.setItem(itemWithAudio(QStringLiteral("/recordings/talk.mp3")));
    PlayerBarModel bar(detail, environment());
    EXPECT_FALSE(bar.available());
    QSignalSpy changed(&bar, &PlayerBarModel::changed);
    // 3725.5 s is 1 h 2 min 5.5 s and 72.9 s is 1 min 12.9 s. Fractions are dropped, not rounded,
    // so the texts read 1:02:05 and 1:12; the hour appears only when there is one.
    player.setLoaded(3725.5, 72.9);
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(bar.available());
    EXPECT_EQ(bar.currentTimeText(), QStringLiteral("1:12"));
    EXPECT_EQ(bar.durationText(), QStringLiteral("1:02:05"));
    EXPECT_EQ(bar.positionValue(), QStringLiteral("1:12 / 1:02:05"));
    EXPECT_EQ(localized(QStringLiteral("Playback position")), QStringLiteral("Playback position"));
    EXPECT_EQ(bar.playPauseLabel(), QStringLiteral("Play"));

    player.clearCalls();
    bar.togglePlayback();
    EXPECT_EQ(bar.playPauseLabel(), QStringLiteral("Pause"));
    bar.togglePlayback();
    EXPECT_EQ(player.calls(), (QStringList{QStringLiteral("playback.play"), QStringLiteral("playback.pause")}));

    // The same bar answers in Russian at once: its label is not fixed when the bar is built.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("ru"));
    EXPECT_EQ(bar.playPauseLabel(), QStringLiteral("Воспроизвести"));
    EXPECT_EQ(localized(QStringLiteral("Playback position")), QStringLiteral("Позиция воспроизведения"));
}

} // namespace
} // namespace qm
