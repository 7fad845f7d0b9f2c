// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/DirectMediaFetch.h"

#include "core/AppFolders.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "platform/http/HttpResponse.h"
#include "services/media/DownloadError.h"
#include "services/media/LinkDownloader.h"
#include "services/media/RefusedRedirectError.h"
#include "support/SettlingClock.h"
#include "support/SmallTmpfs.h"
#include "support/https/HttpsTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <system_error>


namespace qm::MediaDownloader {
namespace {

using test::HttpsTestServer;
using test::ServedFile;

// Runs DirectMediaFetch against an HTTPS server in the same process, so the tests see real
// requests, redirects and files on disk. A test registers its answers on the server, calls the
// fetch, then checks the returned file or the error, the recorded codes and what is left in the
// temporary folder. The members build on one another in the order they are declared: the client
// needs the server's certificate, and the fetch needs the client and the list its callback appends
// to. That callback holds the fixture's address, so a fixture must stay where it was built.
struct FetchFixture {
    HttpsTestServer server;
    HttpClient client{HttpClient::Configuration{server.certificatePem()}};
    QStringList failureCodes;
    DirectMediaFetch fetch{client, [this](const QString& code) { failureCodes.append(code); }};

    FetchFixture()
    {
        // The tests compare whole English sentences, so the language is fixed before the first
        // message is made.
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
    }
    // The message of the DownloadError that fetching `path` ends with.
    std::string failureOf(const QString& path, bool checkMediaType, std::optional<qint64> cap = std::nullopt)
    {
        // A download that succeeds comes back as text in parentheses, so an expected failure that
        // does not happen shows up as a mismatch naming the file. An exception of another type is
        // not caught here and fails the test.
        try {
            const QString file = fetch.fetchDirect(server.url(path), checkMediaType, cap, {});
            return "(downloaded " + file.toStdString() + ")";
        } catch (const DownloadError& error) {
            return error.message().toStdString();
        }
    }
    // Static, so that a test which builds its own client and fetch can ask as well. It lists
    // whatever files lie in the application's temporary folder, so counts based on it assume
    // nobody else has put any there.
    static QStringList temporaryFiles()
    {
        return QDir(appTemporaryFolder()).entryList(QDir::Files);
    }
};

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a comparison with expected bytes also fails
    // when the file is missing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DirectMediaFetch, DownloadsIntoTheTemporaryFolderAsABrowserKeepingTheExtensionAsWritten)
{
    FetchFixture fixture;
    fixture.server.expect("GET", "/shows/ep.MP3", fixture.server.serveFile({"ID3 body", "audio/mpeg"}));
    fixture.server.expect("GET", "/stream", fixture.server.serveFile({"raw", "application/octet-stream"}));
    fixture.server.expect("GET", "/old", HttpsTestServer::redirectTo("/shows/new.m4a"));
    fixture.server.expect("GET", "/shows/new.m4a", fixture.server.serveFile({"moved", "audio/mp4"}));
    // Group 1 is everything after the dot that follows the identifier. A name that does not match
    // captures nothing, so comparing group 1 with an extension checks the prefix, the upper-case
    // identifier and the extension in one go.
    const QRegularExpression name(QStringLiteral("^ostrel-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.(.+)$"));

    const QString mp3 = fixture.fetch.fetchDirect(fixture.server.url(QStringLiteral("/shows/ep.MP3")), true, std::nullopt, {});
    EXPECT_EQ(QFileInfo(mp3).absolutePath(), appTemporaryFolder());
    EXPECT_EQ(name.match(QFileInfo(mp3).fileName()).captured(1), QStringLiteral("MP3"));
    EXPECT_EQ(contentsOf(mp3), QByteArray("ID3 body"));
    const QString stream = fixture.fetch.fetchDirect(fixture.server.url(QStringLiteral("/stream")), true, std::nullopt, {});
    // The address has no extension, so the name falls back to "audio". The type check is on here,
    // which shows that application/octet-stream passes as media.
    EXPECT_EQ(name.match(QFileInfo(stream).fileName()).captured(1), QStringLiteral("audio"));
    const QString moved = fixture.fetch.fetchDirect(fixture.server.url(QStringLiteral("/old")), false, std::nullopt, {});
    EXPECT_EQ(contentsOf(moved), QByteArray("moved"));
    EXPECT_EQ(QFileInfo(moved).suffix(), QStringLiteral("audio"));  // the address asked for, not the final one

    EXPECT_EQ(fixture.server.requests("/shows/ep.MP3").at(0).header("User-Agent"), DirectMediaFetch::userAgent.toStdString());
    // Three fetches make three files: the redirect from /old adds no file of its own.
    EXPECT_EQ(fixture.temporaryFiles().size(), 3);
    EXPECT_TRUE(fixture.failureCodes.isEmpty());
}

TEST(DirectMediaFetch, FailuresLeaveNoFileAndRecordTheirCode)
{
    FetchFixture fixture;
    fixture.server.expect("GET", "/ep.mp3", HttpsTestServer::respond(404, "missing"));
    // Asked for twice: first with the type check, which refuses it, and at the end without the
    // check, which downloads it.
    fixture.server.expect("GET", "/page", HttpsTestServer::respond(200, "<html>", "text/html; charset=utf-8")).times(2);
    // One byte over the cap of 4096 used below, while /exact.mp3 has exactly 4096 bytes. Together
    // they pin the limit as inclusive.
    fixture.server.expect("GET", "/big.mp3", fixture.server.serveFile({std::string(4097, 'x'), "audio/mpeg"}));
    fixture.server.expect("GET", "/exact.mp3", fixture.server.serveFile({std::string(4096, 'x'), "audio/mpeg"}));
    // A redirect to a scheme other than http or https is not followed. The 302 is then treated as
    // the final answer and reported like any other failing status.
    fixture.server.expect("GET", "/away", HttpsTestServer::redirectTo("file:///etc/passwd"));

    EXPECT_EQ(fixture.failureOf(QStringLiteral("/ep.mp3"), false), "Server returned HTTP 404 for ep.mp3");
    EXPECT_EQ(fixture.failureOf(QStringLiteral("/page"), true), "URL returned text/html; charset=utf-8, not a media file.");
    // The message gives the cap in gigabytes, and 4096 bytes are so small a part of one that the
    // figure shown is 0.
    EXPECT_EQ(fixture.failureOf(QStringLiteral("/big.mp3"), false, 4096), "File exceeds the 0 GB download cap.");
    EXPECT_EQ(fixture.failureOf(QStringLiteral("/away"), false), "Server returned HTTP 302 for away");
    // One code for each failure, in the order of the calls above. Statuses are grouped by their
    // first digit: 404 becomes http.4xx and the 302 that was not followed becomes http.3xx.
    EXPECT_EQ(fixture.failureCodes, QStringList({"http.4xx", "url.notMedia", "file.tooLarge", "http.3xx"}));
    // This has to come before the two downloads below, because they succeed and leave their files
    // in the folder.
    EXPECT_TRUE(fixture.temporaryFiles().isEmpty());

    // Without the check an HTML page is a file like any other; a file of exactly the cap passes.
    EXPECT_EQ(contentsOf(fixture.fetch.fetchDirect(fixture.server.url(QStringLiteral("/page")), false, std::nullopt, {})),
              QByteArray("<html>"));
    EXPECT_EQ(contentsOf(fixture.fetch.fetchDirect(fixture.server.url(QStringLiteral("/exact.mp3")), false, 4096, {})).size(),
              4096);
}

TEST(DirectMediaFetch, OnlyWebLinksAreFetchedOrAskedAbout)
{
    FetchFixture fixture;
    // Three schemes that are not web links, and a text with no scheme at all.
    for (const char* link : {"file:///etc/passwd", "ftp://example.org/a.mp3", "javascript:alert(1)", "not a link"}) {
        const QUrl url(QString::fromLatin1(link));
        // The two methods refuse differently: fetchDirect throws, while looksLikeMedia answers
        // false, so a caller that is merely asking needs no handler.
        EXPECT_THROW(fixture.fetch.fetchDirect(url, false, std::nullopt, {}), DownloadError) << link;
        EXPECT_FALSE(fixture.fetch.looksLikeMedia(url, {})) << link;
    }
    EXPECT_TRUE(fixture.server.requests().empty());
}

TEST(DirectMediaFetch, LooksLikeMediaTriesARangedGetWhenHeadIsRefused)
{
    FetchFixture fixture;
    fixture.server.expect("HEAD", "/ep", HttpsTestServer::respond(405));
    fixture.server.expect("GET", "/ep", [](const httplib::Request&, httplib::Response& response) {
        // A partial answer counts as success too. The two bytes sent are the ones that the range
        // 0-1 covers, as both ends of a byte range are included.
        response.status = 206;
        response.set_header("Content-Range", "bytes 0-1/100000");
        response.set_content("ID", "audio/mpeg");
    });
    // The path ends in .mp3 but the server says text/html: the stated type wins over the
    // extension.
    fixture.server.expect("HEAD", "/page.mp3", HttpsTestServer::respond(200, {}, "text/html"));
    fixture.server.expect("GET", "/page.mp3", HttpsTestServer::respond(200, "<html>", "text/html"));
    EXPECT_TRUE(fixture.fetch.looksLikeMedia(fixture.server.url(QStringLiteral("/ep")), {}));
    // Entry 0 is the refused HEAD and entry 1 the GET that followed it. Its range asks for two
    // bytes, so judging a link does not cost a download of the whole file.
    EXPECT_EQ(fixture.server.requests("/ep").at(1).header("Range"), "bytes=0-1");
    EXPECT_FALSE(fixture.fetch.looksLikeMedia(fixture.server.url(QStringLiteral("/page.mp3")), {}));
    // A connection that cannot be made gives false and not an exception.
    EXPECT_FALSE(fixture.fetch.looksLikeMedia(QUrl(QStringLiteral("https://127.0.0.1:1/ep.mp3")), {}));
}

TEST(DirectMediaFetch, MediaResponsesAreJudgedByTypeThenByTheLinksExtension)
{
    // Playlists and text/plain are refused even when the link ends in .mp3, and audio or video
    // types are accepted without any extension. application/json settles nothing by itself, so
    // there the extension decides: a.mp3 passes and a.json does not. With no type at all the
    // extension decides as well. Upper and lower case make no difference in either place, as
    // Audio/MPEG and a.M4A show.
    const struct {
        const char* contentType;  // nullptr: no Content-Type
        const char* link;
        bool expected;
    } cases[] = {
        {"application/vnd.apple.mpegurl", "https://h/a.m3u8", false},
        {"audio/x-mpegurl", "https://h/a.mp3", false},
        {"video/mp4", "https://h/watch", true},
        {"Audio/MPEG", "https://h/x", true},
        {"binary/octet-stream", "https://h/x", true},
        {"text/plain", "https://h/a.mp3", false},
        {"application/json", "https://h/a.mp3", true},
        {"application/json", "https://h/a.json", false},
        {nullptr, "https://h/a.M4A", true},
        {nullptr, "https://h/a", false},
    };
    for (const auto& item : cases) {
        // A new response for each row, so that the type set for one row cannot carry over to a row
        // that has none.
        HttpResponse response;
        response.status = 200;
        if (item.contentType)
            response.headers.set("Content-Type", item.contentType);
        // The judgement needs just the response and the link, so it is called without a server or
        // a client.
        EXPECT_EQ(DirectMediaFetch::isMediaResponse(response, QUrl(QString::fromLatin1(item.link))), item.expected)
            << (item.contentType ? item.contentType : "(none)") << " " << item.link;
    }
}

// Serves the page tests. The fetch is built without a callback for failure codes, which is
// optional, so these tests look at messages and text alone. As in FetchFixture, the server must be
// declared before the client that takes its certificate.
struct PageFixture {
    test::HttpsTestServer server;
    HttpClient client{HttpClient::Configuration{server.certificatePem()}};
    DirectMediaFetch fetch{client};

    PageFixture() { UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en"))); }
    std::string failureOf(const QString& path)
    {
        try {
            // The page text is wrapped in "(read ...)" so that a page that was read cannot be
            // mistaken for an error message.
            return "(read " + fetch.fetchPageText(server.url(path), {}).toStdString() + ")";
        } catch (const DownloadError& error) {
            return error.message().toStdString();
        }
    }
};

TEST(PageText, StatusesOutside200To399FailAndOtherEncodingsAreReplacedNotRefused)
{
    PageFixture fixture;
    fixture.server.expect("GET", "/missing", test::HttpsTestServer::respond(404, "gone", "text/html"));
    // 399 is the last status accepted as a page; with no redirect to follow, its body is returned.
    fixture.server.expect("GET", "/odd", test::HttpsTestServer::respond(399, "odd <b>page</b>", "text/html"));
    // The byte E9 is "é" in Latin-1 but an incomplete sequence in UTF-8. The text is decoded as
    // UTF-8 whatever charset the header names, so the byte becomes one U+FFFD and the rest of the
    // page stays readable.
    fixture.server.expect("GET", "/latin", test::HttpsTestServer::respond(200, "caf\xe9", "text/html; charset=latin1"));
    EXPECT_EQ(fixture.failureOf(QStringLiteral("/missing")), "Page returned HTTP 404");
    EXPECT_EQ(fixture.failureOf(QStringLiteral("/odd")), "(read odd <b>page</b>)");
    EXPECT_EQ(fixture.fetch.fetchPageText(fixture.server.url(QStringLiteral("/latin")), {}),
              QStringLiteral("caf") + QChar(0xFFFD));
    EXPECT_EQ(fixture.server.requests("/odd").at(0).header("User-Agent"), DirectMediaFetch::userAgent.toStdString());
}

TEST(PageText, OnlyTheFirstFiveMebibytesAreReadAndACutCharacterIsReplaced)
{
    PageFixture fixture;
    // "é" (two bytes) straddles the limit.
    std::string body(DirectMediaFetch::maximumPageBytes - 1, 'a');
    // The limit falls between the bytes C3 and A9. With a limit of N bytes, N - 1 letters and the
    // lone C3 are kept, and C3 decodes to one replacement character.
    body += "\xc3\xa9 and more after the limit";
    fixture.server.expect("GET", "/long", test::HttpsTestServer::respond(200, body, "text/html"));
    const QString text = fixture.fetch.fetchPageText(fixture.server.url(QStringLiteral("/long")), {});
    // N - 1 letters and one replacement character make N characters, so here the length in
    // characters equals the limit in bytes.
    EXPECT_EQ(text.size(), DirectMediaFetch::maximumPageBytes);
    EXPECT_EQ(text.back(), QChar(0xFFFD));
}

TEST(PageText, LinksOfOtherSchemesAreRefusedBeforeAnyRequest)
{
    PageFixture fixture;
    for (const char* link : {"file:///etc/hosts", "ftp://127.0.0.1/page.html", "data:text/html,hello"})
        EXPECT_THROW(fixture.fetch.fetchPageText(QUrl(QString::fromUtf8(link)), {}), DownloadError) << link;
    // With no path given, requests() covers the whole server, so a request to any address on it
    // would show.
    EXPECT_TRUE(fixture.server.requests().empty());
}

// The test server plays a public host under its address 127.0.0.1, and
// "localhost" (the same server) plays this computer.
bool onlyLocalhostIsLocal(const QUrl& url)
{
    // The host's text alone decides, since both names reach the same server and the addresses
    // behind them could not tell the two roles apart.
    return url.host() == QStringLiteral("localhost");
}

TEST(DirectMediaFetch, APublicLinkIsNotFollowedOntoThisComputerButALocalLinkIs)
{
    test::HttpsTestServer server;
    HttpClient client{HttpClient::Configuration{server.certificatePem()}};
    QStringList failureCodes;
    DirectMediaFetch fetch{client, [&](const QString& code) { failureCodes.append(code); }, onlyLocalhostIsLocal};
    UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
    const std::string inside = "https://localhost:" + std::to_string(server.port()) + "/inside.mp3";
    // The three GETs are the refused download, the ranged GET that looksLikeMedia sends after its
    // HEAD was redirected, and the download that starts from localhost at the end.
    server.expect("GET", "/ep.mp3", HttpsTestServer::redirectTo(inside)).times(3);
    server.expect("HEAD", "/ep.mp3", HttpsTestServer::redirectTo(inside));
    // A permanent redirect, where the others use the default 302: the refusal does not depend on
    // which redirect status was sent.
    server.expect("GET", "/page", HttpsTestServer::redirectTo(inside, 301));
    server.expect("GET", "/moved.mp3", HttpsTestServer::redirectTo("/ep2.mp3"));
    server.expect("GET", "/ep2.mp3", server.serveFile({"public", "audio/mpeg"}));

    const QString refused = QStringLiteral(
        "The link redirected to an address on this computer or the local network, so it was not followed.");
    try {
        fetch.fetchDirect(server.url(QStringLiteral("/ep.mp3")), false, std::nullopt, {});
        ADD_FAILURE() << "the redirect was followed";
    } catch (const RefusedRedirectError& error) {
        EXPECT_EQ(error.message(), refused);
    }
    EXPECT_THROW(fetch.fetchPageText(server.url(QStringLiteral("/page")), {}), RefusedRedirectError);
    // The refusal does not escape from here as an exception: a link that leads to a local address
    // is simply not media.
    EXPECT_FALSE(fetch.looksLikeMedia(server.url(QStringLiteral("/ep.mp3")), {}));
    // The local address must not even be asked. Checking the error alone would not show whether a
    // request went out before the refusal.
    EXPECT_TRUE(server.requests("/inside.mp3").empty());
    EXPECT_TRUE(FetchFixture::temporaryFiles().isEmpty());
    // A refused redirect is reported by its own error type and records no failure code.
    EXPECT_TRUE(failureCodes.isEmpty());

    // A redirect between public addresses is followed as before.
    EXPECT_EQ(contentsOf(fetch.fetchDirect(server.url(QStringLiteral("/moved.mp3")), false, std::nullopt, {})),
              QByteArray("public"));

    // A link on this computer may lead anywhere on it.
    server.expect("GET", "/inside.mp3", server.serveFile({"local", "audio/mpeg"}));
    QUrl local = server.url(QStringLiteral("/ep.mp3"));
    // Same server, port and path as the link refused above. The starting host alone has changed,
    // and with it the answer.
    local.setHost(QStringLiteral("localhost"));
    EXPECT_EQ(contentsOf(fetch.fetchDirect(local, false, std::nullopt, {})), QByteArray("local"));
}

TEST(DirectMediaFetch, AFullDiskEndsTheDownloadWithTheSystemsOutOfSpaceErrorAndLeavesNoPart)
{
    FetchFixture fixture;
    // 1 << 20 is 1048576 bytes, which cannot fit on a disk with no room left.
    fixture.server.expect("GET", "/big.mp3", fixture.server.serveFile({std::string(1 << 20, 'x'), "audio/mpeg"}));
    // A full disk under the application's temporary folder.
    const test::SmallTmpfs full(appTemporaryFolder(), test::SmallTmpfs::Kind::full);
    if (!full.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    try {
        fixture.fetch.fetchDirect(fixture.server.url(QStringLiteral("/big.mp3")), false, std::nullopt, {});
        ADD_FAILURE() << "the download fitted";
    } catch (const std::system_error& error) {
        // Comparing with std::errc matches the system's own error number by meaning, so the test
        // does not depend on which error category carries it.
        EXPECT_EQ(error.code(), std::errc::no_space_on_device) << error.what();
    }
    EXPECT_TRUE(fixture.temporaryFiles().isEmpty());
}

// The plain ways of a link download over real HTTP; no helper.
class PlainWays final : public LinkAcquisitionWays {
public:
    // Keeps a reference, so the fetch must outlive this object.
    explicit PlainWays(const DirectMediaFetch& fetch) : m_fetch(fetch) {}
    QString fetchDirect(const QUrl& url, bool checkMediaType, std::optional<qint64> byteCap,
                        std::stop_token token, const TransferProgress& progress) override
    {
        // The token is passed on as it came, so a stop requested by the link download reaches the
        // running transfer.
        return m_fetch.fetchDirect(url, checkMediaType, byteCap, token, progress);
    }
    bool looksLikeMedia(const QUrl& url, std::stop_token token) override { return m_fetch.looksLikeMedia(url, token); }
    DownloadResult extractAudio(const QUrl&, std::stop_token, const ChildProcessRunner::StartCallback&,
                                const ProgressCallback&) override
    {
        // If the download turned to the helper, this error would end the test as a failure, as the
        // test below catches HttpError.
        throw DownloadError(QStringLiteral("no helper here"));
    }
    QString fetchPageText(const QUrl& url, std::stop_token token) override { return m_fetch.fetchPageText(url, token); }
    std::optional<QString> streamFileName(const QUrl&, std::stop_token) override { return std::nullopt; }

private:
    const DirectMediaFetch& m_fetch;
};

TEST(DirectMediaFetch, ATransferThatNeverEndsStopsAtTheLinkDownloadsOverallLimitAndLeavesNoPart)
{
    FetchFixture fixture;
    test::ServedFile trickle{std::string(4096, 'x'), "audio/mpeg"};
    trickle.holdAfter = 1;  // one byte, then nothing more for as long as the test likes
    fixture.server.expect("GET", "/talk.mp3", fixture.server.serveFile(trickle));
    PlainWays ways(fixture.fetch);
    test::SettlingClock clock;
    // The download blocks until the limit ends it, so it runs on a thread of its own while this
    // one moves the clock.
    auto download = std::async(std::launch::async, [&] {
        return LinkDownloader(ways, clock).download(fixture.server.url(QStringLiteral("/talk.mp3")), {}, {}, {});
    });
    // Order matters: first the transfer must have stalled in the middle of the body, then the
    // limit must be waiting on the clock. Advancing sooner could move the time before anything was
    // waiting for it.
    ASSERT_TRUE(fixture.server.waitUntilHolding());
    ASSERT_TRUE(clock.waitForSleepers(1));
    // The whole limit passes at once on the test's clock, without the test waiting that long.
    clock.advance(LinkDownloader::defaultOverallLimit);
    try {
        // get() rethrows on this thread what the download threw on its own.
        download.get();
        ADD_FAILURE() << "the download ended";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::TimedOut);
    }
    EXPECT_TRUE(fixture.temporaryFiles().isEmpty());
    // Released after the checks, so the part file is shown to be gone while the server is still
    // holding the connection open.
    fixture.server.release();
}

} // namespace
} // namespace qm::MediaDownloader
