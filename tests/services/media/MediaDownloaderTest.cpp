// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/MediaDownloader.h"

#include "services/FakeHelper.h"
#include "core/AppContext.h"
#include "core/AppFolders.h"
#include "library/UsageTelemetry.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "platform/process/ChildProcessHandle.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/media/DownloadError.h"
#include "services/wiring/ServicesWiring.h"
#include "services/media/WebLinkAcquisitionWays.h"
#include "support/https/HttpsTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>

#include <gtest/gtest.h>

namespace qm::MediaDownloader {
namespace {

using test::HttpsTestServer;

// The application's real ways of downloading a link, over a client that trusts
// only the test's server, and the fake helper in the helper's place.
struct TranscriptionLinkFixture {
    // Declared before the client because members are built in this order and the client takes its
    // certificate from the server.
    HttpsTestServer server;
    HttpClient client{HttpClient::Configuration{server.certificatePem()}};
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    UsageTelemetry::FailureBox failures;
    test::FakeHelper helper;

    TranscriptionLinkFixture()
    {
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
        // The ways are given this fixture's own client, coordinator and failure box, while the
        // setting itself belongs to the whole process. It must therefore be cleared before the
        // fixture's members go.
        setLinkAcquisitionWays(std::make_shared<WebLinkAcquisitionWays>(client, *coordinator, failures));
    }
    ~TranscriptionLinkFixture()
    {
        // The destructor body runs before the members are destroyed, so the ways are withdrawn
        // while the client, coordinator and failure box still exist.
        setLinkAcquisitionWays(nullptr);
        QDir folder(appTemporaryFolder());
        // The temporary folder is shared by the tests, so only names with these two prefixes are
        // removed. A match can be a file or a folder, and each kind needs its own call. The sweep
        // also lets a later test take an empty listing as proof that it left nothing itself.
        for (const QString& name : folder.entryList({QStringLiteral("ostrel-*"), QStringLiteral("quillmarsh-media-*")},
                                                    QDir::Files | QDir::Dirs))
            QFileInfo(folder.filePath(name)).isDir() ? QDir(folder.filePath(name)).removeRecursively()
                                                     : folder.remove(name);
    }
    // Serves an HTML page at `path` for every request.
    void servePage(const std::string& path, const std::string& html)
    {
        // One link can lead to several requests for its page: in the crash test the plain download
        // and the page search each make one.
        server.expect("GET", path, HttpsTestServer::respond(200, html, "text/html; charset=utf-8")).anyTimes();
    }
    // Turns the outcome into text, so that a single comparison covers both the success and the
    // message. A download that succeeds gives "(downloaded)", which no test expects, and an
    // exception of another type passes through and fails the test.
    std::string failureOf(const QUrl& url, const ChildProcessRunner::StartCallback& onStart = {})
    {
        try {
            downloadForTranscription(url, {}, onStart, {});
            return "(downloaded)";
        } catch (const DownloadError& error) {
            return error.message().toStdString();
        }
    }
};

TEST(MediaDownloader, AMediaLinkIsFetchedWithoutTheHelper)
{
    TranscriptionLinkFixture fixture;
    // The upper-case extension is deliberate: the link must count as media whatever the case of
    // its letters.
    fixture.server.expect("GET", "/ep.MP3", fixture.server.serveFile({"ID3 audio", "audio/mpeg"}));
    const DownloadResult result = downloadForTranscription(fixture.server.url(QStringLiteral("/ep.MP3")), {}, {}, {});
    // A plain download has no title or page to report, so the metadata stays empty. The helper and
    // the page search both fill it.
    EXPECT_FALSE(result.metadata);
    QFile file(result.audioFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("ID3 audio"));
    EXPECT_TRUE(fixture.helper.runs().isEmpty());
}

TEST(MediaDownloader, AMediaLinksFailureIsFinalAndRecordsItsCode)
{
    TranscriptionLinkFixture fixture;
    fixture.server.expect("GET", "/shows/ep.mp3", HttpsTestServer::respond(404, "missing", "text/plain"));
    // The message names only the last part of the path: "/shows/ep.mp3" becomes "ep.mp3".
    EXPECT_EQ(fixture.failureOf(fixture.server.url(QStringLiteral("/shows/ep.mp3"))), "Server returned HTTP 404 for ep.mp3");
    // The recorded code holds the class of the status, not the exact number, so 404 is counted as
    // "http.4xx".
    EXPECT_EQ(fixture.failures.take(), QStringLiteral("http.4xx"));
    EXPECT_TRUE(fixture.helper.runs().isEmpty());
    EXPECT_TRUE(QDir(appTemporaryFolder()).entryList({QStringLiteral("ostrel-*")}, QDir::Files | QDir::Dirs).isEmpty())
        << "no file is left";
}

TEST(MediaDownloader, AHelperSiteGivesPreparedAudioWithTheInfoTitle)
{
    TranscriptionLinkFixture fixture;
    // The address is outside the test server, and the fake helper answers for it, so this path
    // needs no network.
    const DownloadResult result = downloadForTranscription(QUrl(QStringLiteral("https://www.youtube.com/ok")), {}, {}, {});
    ASSERT_TRUE(result.metadata);
    EXPECT_EQ(result.metadata->title, QStringLiteral("A talk"));
    EXPECT_TRUE(QFile::exists(result.audioFile));
    EXPECT_EQ(fixture.helper.runs().size(), 1);
}

TEST(MediaDownloader, AHelperFailureOnAnAudioPageFindsTheFileInThePage)
{
    TranscriptionLinkFixture fixture;
    const std::string audio = fixture.server.url(QStringLiteral("/media/a.mp3")).toString().toStdString();
    fixture.servePage("/episode/fail", "<html><head><title>Episode Nine | Show</title><meta property=\"og:audio\" content=\""
                                           + audio + "\"></head></html>");
    // The page search asks about the file it found with HEAD as well as fetching it with GET, so
    // both methods need an answer.
    fixture.server.expect("HEAD", "/media/a.mp3", HttpsTestServer::respond(200, {}, "audio/mpeg"));
    fixture.server.expect("GET", "/media/a.mp3", fixture.server.serveFile({"page audio", "audio/mpeg"}));
    const QUrl link = fixture.server.url(QStringLiteral("/episode/fail"));
    const DownloadResult result = downloadForTranscription(link, {}, {}, {});
    ASSERT_TRUE(result.metadata);
    EXPECT_EQ(result.metadata->extractor, QStringLiteral("page-scrape"));
    // The title loses the show's name after the bar: "Episode Nine | Show" gives "Episode Nine".
    EXPECT_EQ(result.metadata->title, QStringLiteral("Episode Nine"));
    EXPECT_EQ(result.metadata->webpageURL, link.toString());
}

TEST(MediaDownloader, AStopThroughTheHeldChildIsCancelledWithoutAPageSearch)
{
    TranscriptionLinkFixture fixture;
    // The page does offer an audio link, so a page search made by mistake would have something to
    // find and would show up as a second request.
    fixture.servePage("/episode/sleep", "<html><meta property=\"og:audio\" content=\"/a.mp3\"></html>");
    // The child is ended through its own handle as soon as it starts. That is what marks the end
    // as a stop asked for by the application, unlike the crash in the next test.
    const std::string message = fixture.failureOf(
        fixture.server.url(QStringLiteral("/episode/sleep")),
        [](const std::shared_ptr<ChildProcessHandle>& child) { child->terminate(); });
    EXPECT_EQ(message, "Cancelled");
    EXPECT_EQ(fixture.server.requests("/episode/sleep").size(), 1u) << "only the plain download, no page search";
    EXPECT_EQ(fixture.failures.take(), QStringLiteral("cancelled"));
}

TEST(MediaDownloader, AnOutsideKillIsACrashAndThePageSearchMayFollow)
{
    TranscriptionLinkFixture fixture;
    // The page has no audio link, so the search finds nothing and the helper's own failure is the
    // one reported and recorded.
    fixture.servePage("/episode/crash", "<html><title>Nothing here</title></html>");
    EXPECT_EQ(fixture.failureOf(fixture.server.url(QStringLiteral("/episode/crash"))),
              "The download helper stopped unexpectedly. Try the link again.");
    EXPECT_EQ(fixture.failures.take(), QStringLiteral("ytdlp.crashed"));
    EXPECT_EQ(fixture.server.requests("/episode/crash").size(), 2u) << "the plain download, then the page search";
}

TEST(ServicesWiring, TheApplicationsLinkDownloadsTakeTheRealWays)
{
    // Cleared first, so that ways left by an earlier test cannot satisfy the check below.
    setLinkAcquisitionWays(nullptr);
    AppContext context;
    wireServices(context);
    EXPECT_TRUE(std::dynamic_pointer_cast<WebLinkAcquisitionWays>(linkAcquisitionWays()));
    // Withdrawn while the context that was wired is still alive, since it is destroyed at the end
    // of this scope.
    setLinkAcquisitionWays(nullptr);
}

} // namespace
} // namespace qm::MediaDownloader
