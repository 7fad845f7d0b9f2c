// SPDX-License-Identifier: GPL-3.0-or-later
// A failed link as the user meets it after a file job that succeeded: Activity
// names the link and the link's own cause under the source's title, not the
// file before it and not an interrupted transcription; the record pane, which shows the failures of
// recordings, leaves it to the transcribe pane and Activity.
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpError.h"
#include "services/media/DownloadError.h"
#include "services/media/HelperFailure.h"
#include "services/media/LinkAcquisitionWays.h"
#include "services/media/MediaDownloader.h"
#include "services/transcription/LinkFallbackTitle.h"
#include "services/transcription/TranscriptionService.h"
#include "services/view/transcribe/CaptureFixture.h"
#include "services/view/transcribe/RecordPaneModel.h"
#include "services/view/transcribe/RecordPaneWindow.h"
#include "services/view/transcribe/TranscriptionCardModel.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeDictationControl.h"
#include "support/services/TranscriptionDependencies.h"

#include <gtest/gtest.h>

#include <future>

namespace qm {
namespace {

// Every way of getting a link fails as `failure` says.
class FailingWays final : public MediaDownloader::LinkAcquisitionWays {
public:
    std::exception_ptr failure;

    QString fetchDirect(const QUrl&, bool, std::optional<qint64>, std::stop_token, const MediaDownloader::TransferProgress&) override
    {
        std::rethrow_exception(failure);
    }
    bool looksLikeMedia(const QUrl&, std::stop_token) override { return false; }
    MediaDownloader::DownloadResult extractAudio(const QUrl&, std::stop_token, const ChildProcessRunner::StartCallback&,
                                                 const MediaDownloader::ProgressCallback&) override
    {
        std::rethrow_exception(failure);
    }
    QString fetchPageText(const QUrl&, std::stop_token) override { std::rethrow_exception(failure); }
    std::optional<QString> streamFileName(const QUrl&, std::stop_token) override { return std::nullopt; }
};

struct NoWindow final : RecordPaneWindow {
    void openAppAudioPicker() override {}
    void showLibrary() override {}
    void openLibraryItem(const QUuid&) override {}
};

class LinkFailurePlaceTest : public ::testing::Test {
protected:
    void SetUp() override { MediaDownloader::setLinkAcquisitionWays(ways); }
    void TearDown() override
    {
        test::drainMainThread();
        MediaDownloader::setLinkAcquisitionWays(nullptr);
    }

    TranscriptionService::Dependencies dependencies()
    {
        TranscriptionService::Dependencies deps = test::transcriptionDependencies();
        deps.notifications = &notifications;
        return deps;
    }
    // The file job before the link: it saved "austen".
    void finishAFileJob()
    {
        service.status().change([](TranscriptionState& s) {
            s.lastSourceName = QStringLiteral("austen");
            s.progressNote = localized(QStringLiteral("Done"));
            s.lastJobFailed = false;
        });
    }
    void failLink(const QString& link)
    {
        std::async(std::launch::async, [&] { return service.transcribeLink(link, true, {}); }).get();
        test::drainMainThread();
    }

    std::shared_ptr<FailingWays> ways = std::make_shared<FailingWays>();
    InMemoryNotificationCenter notifications;
    TranscriptionService service{dependencies()};
    InMemoryUserDefaults defaults;
    test::CaptureFixture capture;
    test::FakeDictationControl dictation;
    NoWindow window;
    TranscriptionCardModel activity{service.status(), service.jobs(), defaults, nullptr};
    RecordPaneModel record{{&dictation, &capture.capture, &service.status(), &defaults, &window}};
};

TEST_F(LinkFailurePlaceTest, ActivityNamesTheFailedLinkAndItsCauseAndTheRecordPaneLeavesItAlone)
{
    const QString link = QStringLiteral("https://no-such-host.example/talks/austen-reading.mp3");
    ways->failure = std::make_exception_ptr(HttpError(HttpError::Kind::CannotFindHost));
    for (const char* language : test::interfaceLanguages) {
        SCOPED_TRACE(language);
        const test::InterfaceLanguageScope scope(language);
        finishAFileJob();
        failLink(link);
        ASSERT_TRUE(service.status().lastJobFailed());
        EXPECT_EQ(activity.detailSource(), linkFallbackTitle(QUrl(link)));
        EXPECT_NE(activity.detailSource(), QStringLiteral("austen"));
        EXPECT_EQ(activity.failureReason(), localized(failureCauseKey(FailureCause::linkHostNotFound)));
        EXPECT_EQ(activity.failureTitle(), localized(QStringLiteral("The source needs attention")));
        EXPECT_FALSE(record.showsProgress());
        EXPECT_TRUE(record.progressText().isEmpty());
    }
    // A failure of a recording after it is the record pane's again.
    service.status().change([](TranscriptionState& s) {
        s.progressNote = QStringLiteral("Failed: the microphone stopped");
        s.lastJobFailed = true;
    });
    test::drainMainThread();
    EXPECT_TRUE(record.showsProgress());
}

// The helper's sentence for a link names a cause the table of causes does not
// know (a private video); Activity shows it, not advice about the local
// transcription.
TEST_F(LinkFailurePlaceTest, ActivityShowsTheHelpersOwnSentenceOfAFailedLink)
{
    const QString sentence = MediaDownloader::friendlyFailure(QStringLiteral("ERROR: [youtube] abc: Private video"));
    ways->failure = std::make_exception_ptr(MediaDownloader::DownloadError(sentence));
    finishAFileJob();
    failLink(QStringLiteral("https://www.youtube.com/watch?v=abc"));
    ASSERT_TRUE(service.status().lastJobFailed());
    EXPECT_EQ(activity.failureReason(), sentence);
    EXPECT_EQ(activity.failureTitle(), QStringLiteral("The source needs attention"));
    EXPECT_NE(activity.detailSource(), QStringLiteral("austen"));
    EXPECT_FALSE(record.showsProgress());
}

} // namespace
} // namespace qm
