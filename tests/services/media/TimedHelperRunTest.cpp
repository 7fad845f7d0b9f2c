// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/TimedHelperRun.h"

#include "support/ChildScripts.h"
#include "services/FakeHelper.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "services/media/DirectMediaFetch.h"
#include "services/media/DownloadError.h"
#include "services/media/HelperLocation.h"
#include "services/media/StreamFileName.h"
#include "support/https/HttpsTestServer.h"

#include <QJsonValue>

#include <gtest/gtest.h>

#include <chrono>

namespace qm::MediaDownloader {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// The shell child writes a byte that is not UTF-8 to each stream, so one run shows both
// treatments: the output stays raw bytes, while the error text is decoded and gets U+FFFD in the
// byte's place. The exit code 3 is reported in the status and sets neither the timeout mark nor
// the stop mark.
TEST(TimedHelperRun, AChildThatEndsInTimeGivesItsOutputAndIsNotMarked)
{
    test::ChildScripts scripts;
    const QString child = scripts.write(QStringLiteral("child"), "#!/bin/sh\nprintf 'out\\377'\nprintf 'bad \\377' >&2\nexit 3\n");
    const auto started = Steady::now();
    // The limit is 20 s and the check below allows 5 s, so a runner that slept through its whole
    // limit would fail even though the result itself were right.
    const TimedHelperResult result = runHelperWithTimeout(child, {}, {}, 20s, {});
    EXPECT_LT(Steady::now() - started, 5s) << "the limit's wait ends with the child";
    EXPECT_EQ(result.status.exitCode(), 3);
    EXPECT_EQ(result.output, QByteArray("out\xff"));
    EXPECT_EQ(result.errorText, QStringLiteral("bad ") + QChar(0xFFFD));
    EXPECT_FALSE(result.timedOut);
    EXPECT_FALSE(result.stopRequested);
}

TEST(StreamFileName, TheFirstAddressGivesItsFileNameWithoutTheQuery)
{
    struct Case {
        QByteArray output;
        std::optional<QString> name;
    };
    // The query has to be cut off before the last path part is taken: in the first row the query
    // holds a slash, and the other order would give "2" instead of "ep.m4a". Blank lines before an
    // address and a slash at its end are passed over. Output with no name in it gives nullopt
    // rather than an empty string, and so does a name that is not valid UTF-8.
    for (const Case& c : {Case{"https://a.example/m/ep.m4a?x=1/2\nhttps://b.example/other.mp3\n", QStringLiteral("ep.m4a")},
                          Case{"https://a.example/m/show/\n", QStringLiteral("show")},
                          Case{"\n\nhttps://a.example/x.mp3", QStringLiteral("x.mp3")},
                          Case{"?only-a-query", QStringLiteral("only-a-query")},
                          Case{"", std::nullopt}, Case{"\n\n", std::nullopt}, Case{"///\n", std::nullopt},
                          Case{"https://a.example/\xff.mp3\n", std::nullopt}}) {
        EXPECT_EQ(fileNameFromStreamAddresses(c.output), c.name) << c.output.toStdString();
    }
}

TEST(StreamFileName, AsksTheInstalledHelperAndNeverInstallsIt)
{
    bool installerCalled = false;
    const HelperInstaller original = helperInstaller();
    // The replacement captures a local by reference, so the original has to be put back before the
    // test returns. The checks in between are EXPECT, not ASSERT, so a failure still reaches the
    // line that restores it.
    helperInstaller() = [&](const auto&, std::stop_token) -> QString {
        installerCalled = true;
        return {};
    };
    EXPECT_FALSE(streamFileName(QUrl(QStringLiteral("https://video.example.org/twoaddresses")), {}));
    EXPECT_FALSE(installerCalled);
    helperInstaller() = original;

    test::FakeHelper helper;
    // The percent escape stays as it stands in the address; the name is not decoded.
    EXPECT_EQ(streamFileName(QUrl(QStringLiteral("https://video.example.org/twoaddresses")), {}),
              QStringLiteral("ep%2012.m4a"));
    EXPECT_EQ(streamFileName(QUrl(QStringLiteral("https://video.example.org/slash")), {}), QStringLiteral("show"));
    EXPECT_FALSE(streamFileName(QUrl(QStringLiteral("https://video.example.org/fail")), {}));
    EXPECT_FALSE(streamFileName(QUrl(QStringLiteral("https://video.example.org/crash")), {}));
    EXPECT_FALSE(streamFileName(QUrl(QStringLiteral("file:///srv/twoaddresses")), {})) << "no helper run for it";
    // The stop is requested before the call, so this covers a token that is already stopped on
    // entry.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(streamFileName(QUrl(QStringLiteral("https://video.example.org/sleep")), stopped.get_token()));
    // The exact list also proves what did not run: the file link and the stopped request left no
    // entry. The flood request comes after this check and so is not in it.
    EXPECT_EQ(helper.runs(),
              (QStringList{QStringLiteral("-g --no-warnings --no-playlist --socket-timeout 15 -- https://video.example.org/twoaddresses"),
                           QStringLiteral("-g --no-warnings --no-playlist --socket-timeout 15 -- https://video.example.org/slash"),
                           QStringLiteral("-g --no-warnings --no-playlist --socket-timeout 15 -- https://video.example.org/fail"),
                           QStringLiteral("-g --no-warnings --no-playlist --socket-timeout 15 -- https://video.example.org/crash")}));

    // A helper that prints addresses without end is stopped at the output
    // limit: there is no hint, and no wait for the time limit either.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(streamFileName(QUrl(QStringLiteral("https://video.example.org/flood")), {}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, streamFileNameLimit / 2);
}

// Members are built in the order written: the client trusts the certificate of the server above
// it, and the fetch keeps to that client. Reordering them would use a member before it exists.
struct PageFixture {
    test::HttpsTestServer server;
    HttpClient client{HttpClient::Configuration{server.certificatePem()}};
    DirectMediaFetch fetch{client};

    // Failure messages are compared word for word in English, so the language is fixed before any
    // fetch.
    PageFixture() { UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en"))); }
    // Gives the text of a DownloadError, or the page wrapped in "(read …)", so that a page read by
    // mistake cannot pass for an expected message. Exceptions of other types go through to the
    // test.
    std::string failureOf(const QString& path)
    {
        try {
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
    fixture.server.expect("GET", "/odd", test::HttpsTestServer::respond(399, "odd <b>page</b>", "text/html"));
    // The header says latin1, yet the page is read as UTF-8: the lone byte E9 is no complete
    // character there and becomes U+FFFD instead of "é".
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
    // The body has one byte less than the limit before "é", so C3 is the last byte read and A9 is
    // cut off. The half character turns into one U+FFFD, which makes the text exactly as many
    // characters long as the limit has bytes.
    body += "\xc3\xa9 and more after the limit";
    fixture.server.expect("GET", "/long", test::HttpsTestServer::respond(200, body, "text/html"));
    const QString text = fixture.fetch.fetchPageText(fixture.server.url(QStringLiteral("/long")), {});
    EXPECT_EQ(text.size(), DirectMediaFetch::maximumPageBytes);
    EXPECT_EQ(text.back(), QChar(0xFFFD));
}

TEST(PageText, LinksOfOtherSchemesAreRefusedBeforeAnyRequest)
{
    PageFixture fixture;
    for (const char* link : {"file:///etc/hosts", "ftp://127.0.0.1/page.html", "data:text/html,hello"})
        EXPECT_THROW(fixture.fetch.fetchPageText(QUrl(QString::fromUtf8(link)), {}), DownloadError) << link;
    EXPECT_TRUE(fixture.server.requests().empty());
}

} // namespace
} // namespace qm::MediaDownloader
