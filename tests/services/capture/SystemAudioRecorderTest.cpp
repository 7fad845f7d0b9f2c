// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/SystemAudioRecorder.h"

#include "services/FakeSystemAudioSource.h"
#include "services/RecorderRuns.h"
#include "platform/SystemAudioError.h"
#include "support/EventLoop.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

using test::FakeSystemAudioSource;
using test::peakOf;
using test::startAndWait;
using test::stopAndWait;

constexpr SystemAudioSource::Format stereo48k{48'000, 2};

int failureCode(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SystemAudioError& error) {
        return error.code();
    } catch (...) {
        return 0;
    }
}

struct SystemAudioRecorderTest : ::testing::Test {
    std::shared_ptr<FakeSystemAudioSource> source = std::make_shared<FakeSystemAudioSource>();

    void SetUp() override
    {
        source->setClients({{QStringLiteral("org.example.Player"), QStringLiteral("Player"), {}, true}});
    }
};

TEST_F(SystemAudioRecorderTest, SixSecondsOfStereo48kBecome16kMonoWithThePeakAsLevel)
{
    SystemAudioRecorder recorder(source);
    ASSERT_EQ(startAndWait(recorder, std::nullopt), nullptr);
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(source->lastAppIDs, std::nullopt);

    source->deliverTone(6.0, stereo48k, 0.5F);
    ASSERT_TRUE(QM_PUMP_UNTIL(recorder.level() > 0));
    test::drainMainThread();
    const std::vector<float> samples = stopAndWait(recorder);

    EXPECT_NEAR(double(samples.size()), 96'000.0, 32.0);
    EXPECT_NEAR(recorder.level(), 0.5, 0.02);
    EXPECT_NEAR(peakOf(samples), 0.5, 0.02);
    EXPECT_FALSE(recorder.isRecording());
    // The level survives the stop; the buffer does not.
    EXPECT_GT(recorder.level(), 0);
    EXPECT_TRUE(stopAndWait(recorder).empty());
}

TEST_F(SystemAudioRecorderTest, StartFailuresTellTheCodeAndOnlyAMissingServerSetsTheError)
{
    struct Case {
        const char* name;
        std::optional<SystemAudioError> sourceFailure;
        std::optional<QStringList> appIDs;
        int code;
        QString lastError;
        std::optional<FailureCause> cause = std::nullopt;
    };
    const QString serverText = QStringLiteral("The sound server is not running, so system audio cannot be recorded.");
    const Case cases[] = {
        {"an empty list", std::nullopt, QStringList{}, -3, {}},
        {"an id in another case", std::nullopt, QStringList{QStringLiteral("org.example.player")}, -3, {}},
        {"no output device", SystemAudioError::noOutputDeviceError(), std::nullopt, -2, {}},
        {"no sound server", SystemAudioError(SystemAudioError::soundServerUnreachable, QStringLiteral("Connection refused")),
         std::nullopt, -1, serverText, FailureCause::noSoundServer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->failure = c.sourceFailure;
        SystemAudioRecorder recorder(source);
        const int startsBefore = source->startCount;
        const std::exception_ptr failure = startAndWait(recorder, c.appIDs);
        // An empty list never reaches the source, where it could read as "the whole system".
        if (c.appIDs && c.appIDs->isEmpty()) {
            EXPECT_EQ(source->startCount, startsBefore);
        }
        EXPECT_EQ(failureCode(failure), c.code);
        EXPECT_EQ(recorder.lastError(), c.lastError);
        EXPECT_EQ(recorder.lastFailure(), (CausedFailure{c.lastError, c.cause}));
        EXPECT_FALSE(recorder.isRecording());
        if (c.code == -3) {
            try {
                std::rethrow_exception(failure);
            } catch (const SystemAudioError& error) {
                EXPECT_EQ(error.description(), QStringLiteral("Target app is not running. Launch it first."));
            }
        }
    }
}

TEST_F(SystemAudioRecorderTest, ARunningAndAStoppedProgramStartWithBothIdsHandedOn)
{
    SystemAudioRecorder recorder(source);
    const QStringList ids{QStringLiteral("org.example.Gone"), QStringLiteral("org.example.Player")};
    ASSERT_EQ(startAndWait(recorder, ids), nullptr);
    EXPECT_EQ(source->lastAppIDs, ids);
    EXPECT_TRUE(recorder.isRecording());
}

TEST_F(SystemAudioRecorderTest, AnUnexpectedStopKeepsTheSamplesForTheNextStop)
{
    SystemAudioRecorder recorder(source);
    ASSERT_EQ(startAndWait(recorder, std::nullopt), nullptr);
    source->deliverTone(1.0, stereo48k, 0.3F);
    QSignalSpy stopped(&recorder, &SystemAudioRecorder::isRecordingChanged);
    source->stopUnexpectedly(QStringLiteral("The output device was removed"));
    ASSERT_TRUE(QM_PUMP_UNTIL(!recorder.isRecording()));

    EXPECT_EQ(recorder.lastError(), QStringLiteral("The output device was removed"));
    EXPECT_EQ(recorder.lastFailure().cause, std::nullopt) << "words that name no cause";
    EXPECT_NEAR(double(stopAndWait(recorder).size()), 16'000.0, 32.0);
    // A new start clears the old failure.
    ASSERT_EQ(startAndWait(recorder, std::nullopt), nullptr);
    EXPECT_TRUE(recorder.lastError().isEmpty());
    EXPECT_EQ(recorder.lastFailure(), CausedFailure{});
}

TEST_F(SystemAudioRecorderTest, TheCapKeepsTheNewestSamplesAndIsReportedOncePerCapture)
{
    SystemAudioRecorder recorder(source, SystemAudioRecorder::samplesPerSecond); // one second
    QSignalSpy capReached(&recorder, &SystemAudioRecorder::sampleCapReached);
    for (int capture = 1; capture <= 2; ++capture) {
        ASSERT_EQ(startAndWait(recorder, std::nullopt), nullptr);
        source->deliverTone(3.0, stereo48k, 0.1F);
        source->deliverTone(1.5, stereo48k, 0.8F);
        ASSERT_TRUE(QM_PUMP_UNTIL(capReached.count() == capture));
        const std::vector<float> samples = stopAndWait(recorder);
        ASSERT_EQ(samples.size(), SystemAudioRecorder::samplesPerSecond);
        // Only the louder, later tone is left.
        EXPECT_GT(peakOf(std::vector<float>(samples.begin(), samples.begin() + 1000)), 0.7F);
    }
    test::drainMainThread();
    EXPECT_EQ(capReached.count(), 2);
}

TEST_F(SystemAudioRecorderTest, ListenModeTakesSamplesWhileTheCaptureGoesOn)
{
    SystemAudioRecorder recorder(source);
    ASSERT_EQ(startAndWait(recorder, std::nullopt), nullptr);
    source->deliverTone(2.0, stereo48k, 0.4F);
    const std::vector<float> first = recorder.takeSamples();
    EXPECT_TRUE(recorder.takeSamples().empty());
    source->deliverTone(1.0, stereo48k, 0.4F);
    const std::vector<float> rest = stopAndWait(recorder);

    EXPECT_NEAR(double(first.size()), 32'000.0, 32.0);
    // The resampler runs on across the take: nothing lost, nothing doubled.
    EXPECT_NEAR(double(first.size() + rest.size()), 48'000.0, 32.0);
    EXPECT_TRUE(source->isRunning() == false);
}

TEST_F(SystemAudioRecorderTest, ASecondCaptureAtAnotherRateIsStillConvertedTo16k)
{
    SystemAudioRecorder recorder(source);
    ASSERT_EQ(startAndWait(recorder, std::nullopt), nullptr);
    source->deliverTone(1.0, stereo48k, 0.4F);
    EXPECT_NEAR(double(stopAndWait(recorder).size()), 16'000.0, 32.0);

    ASSERT_EQ(startAndWait(recorder, std::nullopt), nullptr);
    source->deliverTone(2.0, {44'100, 1}, 0.4F);
    EXPECT_NEAR(double(stopAndWait(recorder).size()), 32'000.0, 48.0);
}

} // namespace
} // namespace qm
