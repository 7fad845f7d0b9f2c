// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/AudioRecorder.h"

#include "platform/AudioInputDevices.h"
#include "platform/SystemAudioError.h"
#include "services/dictation/FakeMicrophoneSource.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

using test::FakeMicrophoneSource;

constexpr MicrophoneSource::Format stereo48k{48'000, 2};

struct AudioRecorderTest : ::testing::Test {
    AudioRecorderTest()
    {
        source->devices = {{3, QStringLiteral("Built-in"), QStringLiteral("alsa_input.builtin")},
                           {7, QStringLiteral("Headset"), QStringLiteral("bluez_input.headset")}};
        source->defaultUid = QStringLiteral("alsa_input.builtin");
    }

    // Starts and waits until the server side runs (the start itself returns at once).
    void startAndWait(const QString& uid)
    {
        const int before = source->starts();
        recorder.start(uid);
        ASSERT_TRUE(recorder.isRecording());
        ASSERT_TRUE(QM_PUMP_UNTIL(source->starts() > before && source->isRunning()));
    }

    std::shared_ptr<FakeMicrophoneSource> source = std::make_shared<FakeMicrophoneSource>();
    AudioRecorder recorder{source};
};

TEST_F(AudioRecorderTest, TwoSecondsOf48kStereoGiveSixteenKilohertzMono)
{
    startAndWait({});
    source->deliverTone(2.0, stereo48k, 0.5f);
    const std::vector<float> samples = recorder.stop();
    EXPECT_NEAR(double(samples.size()), 32'000.0, 320.0);
    EXPECT_FALSE(recorder.isRecording());
    // The mono mix of two equal channels keeps the tone's amplitude.
    const float peak = std::fabs(*std::max_element(samples.begin(), samples.end(),
                                                   [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
    EXPECT_NEAR(peak, 0.5f, 0.05f);
}

TEST_F(AudioRecorderTest, DrainsAreDisjointAndStopKeepsTheRestUntilTheNextDrain)
{
    startAndWait({});
    source->deliverTone(1.0, stereo48k, 0.3f);
    const std::vector<float> first = recorder.drainSamples();
    source->deliverTone(0.5, stereo48k, 0.3f);
    const std::vector<float> second = recorder.drainSamples();
    EXPECT_NEAR(double(first.size()), 16'000.0, 300.0);
    EXPECT_NEAR(double(second.size()), 8'000.0, 300.0);
    EXPECT_TRUE(recorder.drainSamples().empty());

    source->deliverTone(0.25, stereo48k, 0.3f);
    const std::vector<float> stopped = recorder.stop();
    EXPECT_FALSE(stopped.empty());
    EXPECT_EQ(recorder.drainSamples(), stopped);
    EXPECT_TRUE(recorder.drainSamples().empty());
    EXPECT_TRUE(recorder.stop().empty()) << "a stop while idle hands over nothing";
}

TEST_F(AudioRecorderTest, EveryStartResolvesTheMicrophoneAfresh)
{
    struct Case {
        const char* uid;
        const char* recordsFrom;
    };
    // A named microphone, then an unknown one and an empty one after it: the
    // last two go back to the default, never to the microphone used before.
    const Case cases[] = {
        {"bluez_input.headset", "bluez_input.headset"},
        {"usb_input.gone", "alsa_input.builtin"},
        {"bluez_input.headset", "bluez_input.headset"},
        {"", "alsa_input.builtin"},
    };
    for (const Case& c : cases) {
        startAndWait(QString::fromUtf8(c.uid));
        EXPECT_EQ(source->source(), QString::fromUtf8(c.recordsFrom)) << c.uid;
        recorder.stop();
    }
}

TEST_F(AudioRecorderTest, ASecondStartKeepsTheRunningCapture)
{
    startAndWait({});
    source->deliverTone(0.5, stereo48k, 0.3f);
    recorder.start(QStringLiteral("bluez_input.headset"));
    test::drainMainThread();
    EXPECT_EQ(source->starts(), 1);
    EXPECT_NEAR(double(recorder.stop().size()), 8'000.0, 300.0);
}

TEST_F(AudioRecorderTest, AFailedStartEndsTheRecordingAndReportsOnce)
{
    source->failure = SystemAudioError(SystemAudioError::soundServerUnreachable, QStringLiteral("Connection refused"));
    int failures = 0;
    recorder.start({}, [&](std::exception_ptr failure) {
        ++failures;
        EXPECT_TRUE(failure);
    });
    ASSERT_TRUE(QM_PUMP_UNTIL(failures == 1));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(recorder.stop().empty());
}

TEST_F(AudioRecorderTest, LevelsFollowEachBlocksPeak)
{
    std::vector<float> levels;
    recorder.setOnLevel([&](float level) { levels.push_back(level); });
    startAndWait({});
    source->deliverTone(0.5, stereo48k, 0.0f);
    ASSERT_TRUE(QM_PUMP_UNTIL(!levels.empty()));
    test::drainMainThread();
    EXPECT_TRUE(std::all_of(levels.begin(), levels.end(), [](float l) { return l == 0.0f; }));
    levels.clear();
    source->deliverTone(0.5, stereo48k, 1.0f);
    ASSERT_TRUE(QM_PUMP_UNTIL(levels.size() >= 3));
    EXPECT_GT(*std::max_element(levels.begin(), levels.end()), 0.9f);
}

TEST_F(AudioRecorderTest, DevicesAreFoundByTheirExactUid)
{
    EXPECT_EQ(AudioInputDevices::all(*source).size(), 2);
    EXPECT_EQ(AudioInputDevices::defaultInput(*source)->id, 3u);
    EXPECT_EQ(AudioInputDevices::find(*source, QStringLiteral("bluez_input.headset"))->name, QStringLiteral("Headset"));
    EXPECT_FALSE(AudioInputDevices::find(*source, QStringLiteral("BLUEZ_INPUT.HEADSET")));
    EXPECT_FALSE(AudioInputDevices::find(*source, QString()));
}

} // namespace
} // namespace qm
