// SPDX-License-Identifier: GPL-3.0-or-later
// Records the microphone from a real sound server that the test starts for
// itself: its only input is the null output's monitor, which is therefore the
// default input. Skipped where PulseAudio is not installed.
#include "platform/AudioInputDevices.h"
#include "platform/pulse/PulseMicrophoneSource.h"
#include "services/SoundServerFixture.h"
#include "services/dictation/AudioRecorder.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

using MicrophoneLiveTest = test::SoundServerFixture;

float peakOf(const std::vector<float>& samples)
{
    float peak = 0;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

TEST_F(MicrophoneLiveTest, RecordsTheDefaultInputAt16kHzWhateverUidItIsGiven)
{
    startServer(true);
    ASSERT_FALSE(HasFatalFailure());
    auto source = std::make_shared<PulseMicrophoneSource>();
    EXPECT_TRUE(AudioInputDevices::all(*source).isEmpty()) << "an output's monitor is no microphone";
    const std::optional<AudioInputDevice> fallback = AudioInputDevices::defaultInput(*source);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->uid, QStringLiteral("quillmarsh_test.monitor"));

    AudioRecorder recorder(source);
    float loudest = 0;
    float latest = 0;
    int blocks = 0;
    recorder.setOnLevel([&](float level) {
        loudest = std::max(loudest, level);
        latest = level;
        ++blocks;
    });
    for (const QString& uid : {QString(), QStringLiteral("alsa_input.unplugged")}) {
        bool failed = false;
        loudest = 0;
        blocks = 0;
        recorder.start(uid, [&](std::exception_ptr) { failed = true; });
        play(m_silence, 30, 0.0F);
        // The recorder connects on its own worker: the tone starts once the
        // first block of the silence has arrived, so none of it is missed
        // however long the connection took.
        ASSERT_TRUE(QM_PUMP_UNTIL(blocks > 0 || failed, std::chrono::seconds(30)));
        play(m_tone, 1.0, 0.5F);
        ASSERT_TRUE(QM_PUMP_UNTIL(m_tone.state() == QProcess::NotRunning, std::chrono::seconds(30)));
        // The silence that follows the tone: the tone is recorded to its end.
        ASSERT_TRUE(QM_PUMP_UNTIL((loudest > 0.4F && latest < 0.01F) || failed, std::chrono::seconds(30)));
        const std::vector<float> samples = recorder.stop();
        EXPECT_FALSE(failed) << uid.toStdString();
        EXPECT_NEAR(peakOf(samples), 0.5F, 0.06F) << uid.toStdString();
        EXPECT_GT(samples.size(), 14'400U) << "about the tone's second at 16 kHz (the player may lose its edges)";
        m_silence.kill();
        m_silence.waitForFinished(5000);
    }
}

} // namespace
} // namespace qm
