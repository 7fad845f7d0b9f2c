// SPDX-License-Identifier: GPL-3.0-or-later
// A link's transcription stopped: beside another run, as its download
// completes, and while the helper downloads; each ends quietly and leaves no
// download folder.
#include "services/transcription/LinkTranscriptionFixture.h"

#include "library/UsageTelemetry.h"
#include "platform/http/HttpClient.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/FakeHelper.h"
#include "services/media/WebLinkAcquisitionWays.h"
#include "support/LoggedText.h"

#include <stop_token>

namespace qm {
namespace {

using namespace linkTranscriptionTest;

TEST_F(LinkTranscriptionTest, StoppingOneOfTwoOverlappingLinksLeavesTheOtherToFinish)
{
    SettingsKeys::downloadComments.write(UserDefaults::standard(), false);
    ways->videos = {{u"slow"_qs, {u"Slow"_qs, true}}, {u"fast"_qs, {u"Fast"_qs}}};
    std::promise<void> slowStopped;
    std::shared_future<void> released = slowStopped.get_future().share();
    bool fastStoppedToo = true;
    fileStep = [&](const FileStepCall& call) {
        released.wait();
        fastStoppedToo = call.token.stop_requested();
        service->setProgressNote(u"Done"_qs);
        return true;
    };

    auto fast = std::async(std::launch::async, [&] { return transcribe(u"https://www.youtube.com/watch?v=fast"_qs); });
    ASSERT_TRUE(QM_PUMP_UNTIL(!fileStepCalls().empty()));
    std::stop_source stopSlow;
    auto slow = std::async(std::launch::async,
                           [&] { return transcribe(u"https://www.youtube.com/watch?v=slow"_qs, stopSlow.get_token()); });
    ASSERT_TRUE(QM_PUMP_UNTIL(ways->childStarted.load()));
    EXPECT_EQ(service->state().activeJobs, 2);

    stopSlow.request_stop();
    EXPECT_FALSE(slow.get());
    EXPECT_EQ(service->state().progressNote, u"Cancelled"_qs);
    slowStopped.set_value();
    EXPECT_TRUE(fast.get());
    EXPECT_FALSE(fastStoppedToo);
    const TranscriptionState state = service->state();
    EXPECT_EQ(state.progressNote, u"Done"_qs);
    EXPECT_EQ(state.activeJobs, 0);
    EXPECT_FALSE(state.lastJobFailed);
    EXPECT_TRUE(notifications.shown().empty());
    EXPECT_TRUE(downloadFolders().isEmpty());
}

TEST_F(LinkTranscriptionTest, AStopAsTheDownloadCompletesRemovesItWithoutTranscribing)
{
    ways->videos = {{u"abc"_qs, {u"A talk"_qs}}};
    std::stop_source stop;
    ways->afterDownload = [&] { stop.request_stop(); };
    EXPECT_FALSE(transcribe(u"https://www.youtube.com/watch?v=abc"_qs, stop.get_token()));
    const TranscriptionState state = service->state();
    EXPECT_EQ(state.progressNote, u"Cancelled"_qs);
    EXPECT_FALSE(state.lastJobFailed);
    EXPECT_EQ(state.activeJobs, 0);
    EXPECT_TRUE(fileStepCalls().empty());
    EXPECT_EQ(comments->fetches, 0);
    EXPECT_TRUE(downloadFolders().isEmpty());
    test::drainMainThread();
    EXPECT_TRUE(health->succeeded.isEmpty());
    EXPECT_TRUE(health->failures.isEmpty());
}

TEST_F(LinkTranscriptionTest, AStopDuringTheHelpersDownloadIsCancelledQuietlyAndLeavesNoFolder)
{
    // The real download road, with the pinned stand-in helper sleeping until stopped.
    static UsageTelemetry::FailureBox failures; // outlives the ways the test leaves installed
    MediaDownloader::setLinkAcquisitionWays(std::make_shared<MediaDownloader::WebLinkAcquisitionWays>(
        HttpClient::shared(), LocalComputeCoordinator::shared(), failures));
    test::FakeHelper helper;
    auto run = std::async(std::launch::async, [&] { return transcribe(u"https://www.youtube.com/sleep"_qs); });
    ASSERT_TRUE(QM_PUMP_UNTIL(!helper.runs().isEmpty()));
    ASSERT_EQ(downloadFolders().size(), 1) << "the helper writes into a folder of the run's own";
    service->cancelRemoteTranscription();

    EXPECT_FALSE(run.get());
    const TranscriptionState state = service->state();
    EXPECT_EQ(state.progressNote, u"Cancelled"_qs);
    EXPECT_FALSE(state.lastJobFailed);
    EXPECT_EQ(state.activeJobs, 0);
    EXPECT_FALSE(state.isRemoteDownloading);
    EXPECT_TRUE(notifications.shown().empty());
    EXPECT_TRUE(downloadFolders().isEmpty());
    EXPECT_TRUE(fileStepCalls().empty());
    EXPECT_FALSE(test::loggedLines().contains(u"URL transcription failed"_qs));
    test::drainMainThread();
    EXPECT_TRUE(health->failures.isEmpty());
}

} // namespace
} // namespace qm
