// SPDX-License-Identifier: GPL-3.0-or-later
// A link's failed transcription: what it logs of the link (never its query,
// credentials or carried content), and how a full disk, a refused redirect and
// other failures are told.
#include "services/transcription/LinkTranscriptionFixture.h"

#include "services/media/RefusedRedirectError.h"
#include "support/LoggedText.h"

#include <system_error>

namespace qm {
namespace {

using namespace linkTranscriptionTest;

TEST_F(LinkTranscriptionTest, AFailedLinkIsLoggedWithoutItsQueryOrCredentialsButWithItsPort)
{
    const QString link = u"https://reader:s3cret@www.youtube.com:8443/watch?v=bad&token=hunter2"_qs;
    ways->videos = {{u"bad"_qs, {std::nullopt, false, u"Video unavailable: "_qs + link}}};
    comments->failure = u"Thread gone for "_qs + link;

    EXPECT_FALSE(transcribe(link));
    const TranscriptionState state = service->state();
    EXPECT_TRUE(state.lastJobFailed);
    EXPECT_EQ(state.activeJobs, 0);
    EXPECT_FALSE(state.isRemoteDownloading);
    ASSERT_EQ(notifications.shown().size(), 1u);
    EXPECT_EQ(notifications.shown()[0].title, u"Transcription could not finish"_qs);
    EXPECT_EQ(notifications.shown()[0].body, state.progressNote);

    // The comments of a downloaded link fail too and are logged the same way.
    ways->videos[u"bad"_qs] = {u"A talk"_qs};
    EXPECT_TRUE(transcribe(link));

    const QString log = test::loggedLines();
    EXPECT_TRUE(log.contains(u"URL transcription failed for https://www.youtube.com:8443/watch: "_qs)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"Comments download failed for https://www.youtube.com:8443/watch: "_qs));
    for (const QString& secret : {u"reader"_qs, u"s3cret"_qs, u"hunter2"_qs, u"v=bad"_qs})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
    test::drainMainThread();
    ASSERT_EQ(health->failures.size(), 1);
    EXPECT_EQ(health->failures[0], std::pair(FeedbackContext::transcription, FeedbackErrorCode::engineFailed));
}

TEST_F(LinkTranscriptionTest, AFullDiskAndARefusedRedirectAreToldAsTheyAreOtherFailuresAsPlainAdvice)
{
    const struct {
        const char* name;
        std::exception_ptr failure;
        QString note;
        QString logged;
    } cases[] = {
        {"disk full", std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category(), "write failed")),
         u"This computer ran out of free space during the download. Free some space and press Install again."_qs,
         u"write failed: No space left on device"_qs},
        {"redirect refused", std::make_exception_ptr(MediaDownloader::RefusedRedirectError()),
         u"The link redirected to an address on this computer or the local network, so it was not followed."_qs,
         u"The link redirected to an address on this computer or the local network, so it was not followed."_qs},
        {"server error", std::make_exception_ptr(DownloadError(u"Server returned HTTP 500 for ep.mp3"_qs)),
         u"The link could not be processed. Check the address and try again."_qs,
         u"Server returned HTTP 500 for ep.mp3"_qs},
    };
    for (const auto& item : cases) {
        ways->plainFailure = item.failure;
        EXPECT_FALSE(transcribe(u"https://example.org/ep.mp3"_qs)) << item.name;
        EXPECT_EQ(service->state().progressNote, item.note) << item.name;
        EXPECT_TRUE(service->state().lastJobFailed) << item.name;
        ASSERT_FALSE(notifications.shown().empty());
        EXPECT_EQ(notifications.shown().back().body, item.note) << item.name;
        EXPECT_TRUE(test::loggedLines().contains(u"URL transcription failed for https://example.org/ep.mp3: "_qs
                                                 + item.logged))
            << item.name;
    }
    EXPECT_FALSE(test::loggedLines().contains(u"Unknown error"_qs));
    test::drainMainThread();
    ASSERT_EQ(health->failures.size(), 3);
    EXPECT_EQ(health->failures[0], std::pair(FeedbackContext::transcription, FeedbackErrorCode::storageFull));
}

TEST_F(LinkTranscriptionTest, ALinkCarryingItsContentIsLoggedAsItsSchemeAndLengthOnly)
{
    const QString payload = QString(3000, u'A');
    const struct {
        QString link;
        QString logged;
    } cases[] = {
        {u"data:audio/mpeg;base64,"_qs + payload, u"data: (3023 characters)"_qs},
        {u"javascript:alert('"_qs + payload + u"')"_qs, u"javascript: (3020 characters)"_qs},
        {u"blob:https://example.org/"_qs + payload, u"blob: (3025 characters)"_qs},
    };
    for (const auto& item : cases) {
        EXPECT_FALSE(transcribe(item.link));
        const QString log = test::loggedLines();
        EXPECT_TRUE(log.contains(u"URL transcription failed for "_qs + item.logged + u": "_qs)) << log.toStdString();
        EXPECT_FALSE(log.contains(payload.left(64)));
    }
}

} // namespace
} // namespace qm
