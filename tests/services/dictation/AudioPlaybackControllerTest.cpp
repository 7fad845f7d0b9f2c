// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/AudioPlaybackController.h"

#include "platform/audio/ClipPlayer.h"
#include "platform/media/WavFileWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace qm {
namespace {

// A player whose position and end the test moves.
struct ScriptedPlayer final : ClipPlayer {
    void open(const QString& path) override { opened = path; }
    void play() override { playing = true; }
    void pause() override { playing = false; }
    void stop() override
    {
        playing = false;
        ++stops;
    }
    double position() const override { return at; }
    void setPosition(double seconds) override { at = seconds; }
    bool isPlaying() const override { return playing; }

    QString opened;
    bool playing = false;
    double at = 0;
    int stops = 0;
};

struct AudioPlaybackControllerTest : ::testing::Test {
    AudioPlaybackControllerTest()
    {
        WavFileWriter writer(clip(), 16'000, 1);
        const std::vector<qint16> samples(32'000, 100);
        writer.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(qint16)));
        writer.finish();
    }

    QString clip() const { return folder.filePath(QStringLiteral("clip.wav")); }

    QTemporaryDir folder;
    ScriptedPlayer* player = nullptr;
    int playersMade = 0;
    AudioPlaybackController controller{[this] {
        auto made = std::make_unique<ScriptedPlayer>();
        player = made.get();
        ++playersMade;
        return made;
    }};
};

TEST_F(AudioPlaybackControllerTest, LoadsAPlayableFileAndRefusesTheRest)
{
    EXPECT_FALSE(controller.load(folder.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(controller.available());
    EXPECT_EQ(player, nullptr);

    QFile text(folder.filePath(QStringLiteral("words.wav")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not audio at all, only a few words\n");
    text.close();
    EXPECT_FALSE(controller.load(text.fileName()));
    EXPECT_EQ(player, nullptr);

    ASSERT_TRUE(controller.load(clip()));
    EXPECT_TRUE(controller.available());
    EXPECT_NEAR(controller.duration(), 2.0, 0.01);
    EXPECT_FALSE(controller.isPlaying()) << "a load does not start playback";
}

TEST_F(AudioPlaybackControllerTest, SeekingClampsAndPlaysAndTheEndStopsTheTicker)
{
    ASSERT_TRUE(controller.load(clip()));
    controller.seek(-5);
    EXPECT_EQ(controller.currentTime(), 0.0);
    EXPECT_TRUE(controller.isPlaying()) << "a seek while paused plays";
    EXPECT_TRUE(controller.isTicking());
    controller.seek(99);
    EXPECT_NEAR(controller.currentTime(), 2.0, 0.01);

    player->at = 1.5;
    controller.tick();
    EXPECT_EQ(controller.currentTime(), 1.5);
    player->playing = false; // the clip ended
    player->at = 2.0;
    controller.tick();
    EXPECT_FALSE(controller.isPlaying());
    EXPECT_FALSE(controller.isTicking());
    EXPECT_EQ(controller.currentTime(), 2.0);

    controller.togglePlayback();
    EXPECT_TRUE(controller.isPlaying());
    // A new player, counted: the old one is gone and its address may be reused.
    const int madeBefore = playersMade;
    ASSERT_TRUE(controller.load(clip()));
    EXPECT_EQ(playersMade, madeBefore + 1);
    EXPECT_FALSE(controller.isPlaying()) << "a second load leaves the controller paused";
}

} // namespace
} // namespace qm
