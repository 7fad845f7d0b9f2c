// SPDX-License-Identifier: GPL-3.0-or-later
// Records from a real sound server that the test starts for itself, with a
// null output and a tone player. Skipped where PulseAudio is not installed.
#include "platform/SystemAudioError.h"
#include "platform/pulse/PulseSystemAudioSource.h"
#include "services/RecorderRuns.h"
#include "services/SoundServerFixture.h"
#include "services/capture/SystemAudioRecorder.h"
#include "support/EventLoop.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

namespace qm {
namespace {

using test::peakOf;
using test::startAndWait;

using test::SoundServerFixture;
using test::toneID;

// Plays one second of tone with `play` while recording, and gives what was
// recorded once the tone has been played out.
std::vector<float> recordOneSecondOfTone(SystemAudioRecorder& recorder, QProcess& tone,
                                         const std::function<void()>& play)
{
    bool toneHeard = false;
    const QMetaObject::Connection listening = QObject::connect(&recorder, &SystemAudioRecorder::levelChanged, [&] {
        if (recorder.level() > 0.25F)
            toneHeard = true;
    });
    play();
    // The server plays at its own pace (slower than real time on a loaded machine).
    EXPECT_TRUE(QM_PUMP_UNTIL(tone.state() == QProcess::NotRunning, std::chrono::seconds(30)));
    // The silent stream goes on: once it follows the tone, the tone is recorded to its end.
    EXPECT_TRUE(QM_PUMP_UNTIL(toneHeard && recorder.level() < 0.01F, std::chrono::seconds(30)));
    QObject::disconnect(listening);
    return test::stopAndWait(recorder);
}

// From the first to the last sample of the tone: how long it lasted, in samples.
std::size_t toneSpan(const std::vector<float>& samples)
{
    const auto loud = [](float s) { return std::fabs(s) > 0.05F; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return 0;
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    return std::size_t(last.base() - first);
}

TEST_F(SoundServerFixture, RecordsTheWholeSystemAndOneProgramAt16kHz)
{
    startServer(true);
    ASSERT_FALSE(HasFatalFailure());
    auto source = std::make_shared<PulseSystemAudioSource>();
    SystemAudioRecorder recorder(source);
    std::atomic<int> changes{0};
    source->watchClients([&changes] { ++changes; });
    play(m_silence, 120, 0.0F);
    const auto playerShown = [&] {
        const auto clients = source->clients();
        return std::any_of(clients.begin(), clients.end(), [](const SystemAudioClient& c) { return c.appID == toneID && c.ownsPlayback; });
    };
    ASSERT_TRUE(QM_PUMP_UNTIL(playerShown())) << "the player's client never showed";
    EXPECT_GT(changes.load(), 0);

    // The program: its tone comes on a second stream that opens after recording began.
    ASSERT_EQ(startAndWait(recorder, QStringList{toneID}), nullptr);
    const std::vector<float> program = recordOneSecondOfTone(recorder, m_tone, [&] { play(m_tone, 1.0, 0.5F); });
    EXPECT_NEAR(peakOf(program), 0.5F, 0.05F);
    // A stream that opens while recording is joined once the server has told
    // of it, so its first moments may be missing; a wrong rate would be far off.
    EXPECT_GT(toneSpan(program), 16'000U - 3'200U);
    EXPECT_LT(toneSpan(program), 16'000U + 400U);

    ASSERT_EQ(startAndWait(recorder, std::nullopt), nullptr);
    const std::vector<float> system = recordOneSecondOfTone(recorder, m_tone, [&] { play(m_tone, 1.0, 0.5F); });
    EXPECT_NEAR(peakOf(system), 0.5F, 0.05F);
    // The player loses up to a fragment at its edges.
    EXPECT_NEAR(double(toneSpan(system)), 16'000.0, 400.0);

    const std::exception_ptr missing = startAndWait(recorder, QStringList{QStringLiteral("org.example.Missing")});
    ASSERT_NE(missing, nullptr);
    try {
        std::rethrow_exception(missing);
    } catch (const SystemAudioError& error) {
        EXPECT_EQ(error.code(), SystemAudioError::targetAppNotRunning);
    }
}

TEST_F(SoundServerFixture, WithoutAnOutputDeviceTheStartFailsWithItsCode)
{
    startServer(false);
    ASSERT_FALSE(HasFatalFailure());
    SystemAudioRecorder recorder(std::make_shared<PulseSystemAudioSource>());
    const std::exception_ptr failure = startAndWait(recorder, std::nullopt);
    ASSERT_NE(failure, nullptr);
    try {
        std::rethrow_exception(failure);
    } catch (const SystemAudioError& error) {
        EXPECT_EQ(error.code(), SystemAudioError::noOutputDevice);
        EXPECT_EQ(error.description(), QStringLiteral("No audio output device available."));
    }
    EXPECT_TRUE(recorder.lastError().isEmpty());
}

TEST(SystemAudioLiveTest, WithoutASoundServerTheStartSaysSo)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/quillmarsh-no-server");
    auto source = std::make_shared<PulseSystemAudioSource>();
    SystemAudioRecorder recorder(source);
    const std::exception_ptr failure = startAndWait(recorder, std::nullopt);
    qunsetenv("PULSE_SERVER");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(recorder.lastError(), QStringLiteral("The sound server is not running, so system audio cannot be recorded."));
    EXPECT_FALSE(recorder.isRecording());
}

} // namespace
} // namespace qm
