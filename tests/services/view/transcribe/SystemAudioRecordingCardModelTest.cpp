// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/CaptureFixture.h"

#include "services/view/transcribe/SystemAudioRecordingCardModel.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the card shown while system audio is recorded, against a capture whose source counts how
// often it is started. The ring's figures are asked of the class itself, from a level alone, while
// title, note and the two buttons go through a card built over the fixture's capture.
class SystemAudioRecordingCardModelTest : public ::testing::Test {
protected:
    test::CaptureFixture fixture;
    // Takes the fixture's capture, so it has to stay declared after the fixture.
    SystemAudioRecordingCardModel card{fixture.capture};
};

TEST_F(SystemAudioRecordingCardModelTest, TheRingHidesAtQuietLevelsAndStopsGrowingAtAFifth)
{
    struct Case {
        float level;
        bool visible;
        double scale;
    };
    // Scale is 1 + 3 × level up to 0.2: 0.1 gives 1.3, and 0.9 stays at 1.6. At exactly 0.02 the
    // ring is still hidden.
    const Case cases[] = {{0.0F, false, 1.0}, {0.02F, false, 1.06}, {0.021F, true, 1.063},
                          {0.1F, true, 1.3},  {0.2F, true, 1.6},    {0.9F, true, 1.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(SystemAudioRecordingCardModel::ringVisibleAt(c.level), c.visible);
        EXPECT_NEAR(SystemAudioRecordingCardModel::ringScaleAt(c.level), c.scale, 1e-6);
    }
}

TEST_F(SystemAudioRecordingCardModelTest, TheTitleNamesWhatIsRecorded)
{
    fixture.startRecording();
    EXPECT_EQ(card.title(), QStringLiteral("REC · All system audio"));
    EXPECT_EQ(card.note(), fixture.capture.note());
}

// Stopping must never start a capture: a second click after the recording
// ended (or a click that arrives once the capture stopped) does nothing.
TEST_F(SystemAudioRecordingCardModelTest, StopAndDiscardOnlyEverStop)
{
    card.stopAndTranscribe();
    card.discard();
    EXPECT_EQ(fixture.source->startCount, 0);
    EXPECT_FALSE(fixture.capture.isRecording());

    fixture.startRecording();
    card.stopAndTranscribe();
    ASSERT_TRUE(QM_PUMP_UNTIL(!fixture.capture.isRecording()));
    // The pump above saw the recording end, so this click meets a stopped capture.
    card.stopAndTranscribe();
    EXPECT_EQ(fixture.source->startCount, 1);
    EXPECT_FALSE(fixture.capture.isRecording());

    fixture.startRecording();
    card.discard();
    ASSERT_TRUE(QM_PUMP_UNTIL(!fixture.capture.isRecording()));
    EXPECT_EQ(fixture.capture.note(), QStringLiteral("Recording discarded — nothing was saved."));
    // One start for each startRecording call.
    EXPECT_EQ(fixture.source->startCount, 2);
}

} // namespace
} // namespace qm
