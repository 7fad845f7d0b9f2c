// SPDX-License-Identifier: GPL-3.0-or-later
// Records from a real sound server that the test starts for itself, with a
// null output and a tone player. Skipped where PulseAudio is not installed.
#include "platform/SystemAudioError.h"
#include "platform/pulse/PulseSystemAudioSource.h"
#include "services/RecorderRuns.h"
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

const QString toneID = QStringLiteral("org.example.Tone");

class SoundServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        m_player = QStandardPaths::findExecutable(QStringLiteral("pacat"));
        if (m_server.isEmpty() || m_player.isEmpty())
            GTEST_SKIP() << "The pulseaudio and pacat programs are not installed; the live capture test needs its own sound server.";
        ASSERT_TRUE(m_folder.isValid());
    }

    // Starts the test's own server, with one null output or with none.
    void startServer(bool withOutput)
    {
        const QString socket = m_folder.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_folder.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_folder.filePath(QStringLiteral("state")));
        m_serverProcess.setProcessEnvironment(environment);
        m_serverProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                              QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                              QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket};
        if (withOutput)
            arguments << QStringLiteral("-L") << QStringLiteral("module-null-sink sink_name=quillmarsh_test");
        m_serverProcess.start(m_server, arguments);
        ASSERT_TRUE(m_serverProcess.waitForStarted(5000));
        ASSERT_TRUE(QM_PUMP_UNTIL(QFileInfo::exists(socket))) << "the test sound server did not start";
        m_serverAddress = QStringLiteral("unix:") + socket;
        qputenv("PULSE_SERVER", m_serverAddress.toUtf8());
    }

    void TearDown() override
    {
        for (QProcess* process : {&m_silence, &m_tone, &m_serverProcess}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        qunsetenv("PULSE_SERVER");
    }

    // Plays `seconds` of a 1 kHz tone (or of silence) as a client named `toneID`.
    void play(QProcess& process, double seconds, float amplitude)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), m_serverAddress);
        environment.insert(QStringLiteral("PULSE_PROP"), QStringLiteral("application.id=") + toneID);
        process.setProcessEnvironment(environment);
        process.start(m_player, {QStringLiteral("--playback"), QStringLiteral("--raw"),
                                 QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                                 QStringLiteral("--channels=2")});
        ASSERT_TRUE(process.waitForStarted(5000));
        const int frames = int(48'000 * seconds);
        QByteArray data(frames * 2 * int(sizeof(float)), Qt::Uninitialized);
        auto* samples = reinterpret_cast<float*>(data.data());
        for (int i = 0; i < frames; ++i)
            samples[2 * i] = samples[2 * i + 1] = amplitude * float(std::sin(2 * M_PI * 1000.0 * i / 48'000));
        process.write(data);
        process.closeWriteChannel();
    }

    QTemporaryDir m_folder;
    QString m_server;
    QString m_player;
    QString m_serverAddress;
    QProcess m_serverProcess;
    QProcess m_silence;
    QProcess m_tone;
};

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
