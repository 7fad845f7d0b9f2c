// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/LinkDownloader.h"
#include "services/media/LinkTooSlowError.h"
#include "support/StopWait.h"

#include "base/CancellationError.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpError.h"
#include "services/media/DownloadError.h"
#include "services/media/helper/HelperHosts.h"
#include "services/media/RefusedRedirectError.h"
#include "support/SettlingClock.h"

#include <QJsonValue>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <stdexcept>
#include <system_error>

using namespace qm;
using namespace qm::MediaDownloader;

namespace {

// Checks the order in which LinkDownloader tries its ways of getting a file from a link: a plain
// download, the yt-dlp helper, then a search of the page for a media file. ScriptedWays stands in
// for the network and the helper, logging calls as text and failing as the test asks. run()
// performs one download and folds its result or exception into an Outcome, so a test compares the
// call log, the progress lines and the error. Time limits are tested with a SettlingClock moved by
// hand, with the download on a second thread.
const QString ellipsis = QString(QChar(0x2026));

// Records every call in order and answers from a script set by each test.
class ScriptedWays : public LinkAcquisitionWays {
public:
    // The tests compare this log with whole expected lists, so the wording and order of the
    // entries matter as much as their number.
    QStringList calls;
    // Plain downloads: links that fail with the given error kind ("cancel",
    // "full" disk, "refused" redirect, "stall"), else with a DownloadError of that text.
    QMap<QString, QString> fetchFailures;
    // Helper: "ok", "fail", "cancelledWord", "cancel", "stall", "full" (disk).
    QString helper = QStringLiteral("fail");
    // HTML handed back by fetchPageText, in which the page search looks for media links.
    QString page;
    bool pageFails = false;
    bool pageStalls = false;
    // Addresses that pass the media check, compared as exact strings; any other address is turned
    // down.
    QSet<QString> mediaCandidates;

    QString fetchDirect(const QUrl& url, bool checkMediaType, std::optional<qint64> byteCap,
                        std::stop_token token, const TransferProgress&) override
    {
        // The call is logged before a failure is thrown, so attempts that fail are counted too.
        // The flag prints as 0 or 1 and the cap in bytes, or as none when there is no cap.
        calls << QStringLiteral("fetch %1 check=%2 cap=%3")
                     .arg(url.toString())
                     .arg(checkMediaType)
                     .arg(byteCap ? QString::number(*byteCap) : QStringLiteral("none"));
        // A link without an entry gives an empty string, which means the download succeeds.
        const QString failure = fetchFailures.value(url.toString());
        // Blocks until the token is stopped, then falls into the next branch and ends as a
        // cancelled download would.
        if (failure == QStringLiteral("stall"))
            test::waitForStop(token);
        if (failure == QStringLiteral("cancel") || failure == QStringLiteral("stall"))
            throw CancellationError();
        if (failure == QStringLiteral("full"))
            throw std::system_error(ENOSPC, std::generic_category(), "write failed");
        if (failure == QStringLiteral("refused"))
            throw RefusedRedirectError();
        if (!failure.isEmpty())
            throw DownloadError(failure);
        // Just a path: nothing is written to disk, and the tests do not open it.
        return QStringLiteral("/tmp/ostrel-file");
    }
    bool looksLikeMedia(const QUrl& url, std::stop_token) override
    {
        calls << QStringLiteral("check ") + url.toString();
        return mediaCandidates.contains(url.toString());
    }
    DownloadResult extractAudio(const QUrl& url, std::stop_token token, const ChildProcessRunner::StartCallback&,
                                const ProgressCallback&) override
    {
        calls << QStringLiteral("helper ") + url.toString();
        if (helper == QStringLiteral("stall")) {
            test::waitForStop(token);
            throw DownloadError::cancelled();  // as a stopped helper run ends
        }
        if (helper == QStringLiteral("ok")) {
            VideoMetadata metadata;
            metadata.extractor = QStringLiteral("youtube");
            return {QStringLiteral("/tmp/helper.m4a"), metadata};
        }
        if (helper == QStringLiteral("cancel"))
            throw CancellationError();
        // A stop can also arrive as a DownloadError instead of a CancellationError, and the
        // downloader has to recognise both as the end of the routine.
        if (helper == QStringLiteral("cancelledWord"))
            throw DownloadError::cancelled();
        if (helper == QStringLiteral("full"))
            throw std::system_error(ENOSPC, std::generic_category(), "the download helper could not write its file");
        // The default outcome. Its text is what the page search tests expect to see again when the
        // search finds nothing.
        throw DownloadError(QStringLiteral("helper says no"));
    }
    QString fetchPageText(const QUrl& url, std::stop_token token) override
    {
        calls << QStringLiteral("page ") + url.toString();
        if (pageStalls) {
            test::waitForStop(token);
            throw CancellationError();
        }
        // A plain runtime_error, for which run() has no handler: the downloader must absorb it, or
        // the test itself fails with an uncaught exception.
        if (pageFails)
            throw std::runtime_error("page unreachable");
        return page;
    }
    // Not logged, so a call to it would leave no trace in the call lists.
    std::optional<QString> streamFileName(const QUrl&, std::stop_token) override { return std::nullopt; }
};

// Builds a page with links e1.mp3 up to the given count, in that order. The addresses must stay
// the same as those candidate() returns, since the media check and the scripted failures look them
// up by string.
QString pageWithCandidates(int count, const QString& title = QStringLiteral("Episode 4 | Show"))
{
    QString html = QStringLiteral("<html><head><title>%1</title></head><body>").arg(title);
    for (int index = 1; index <= count; ++index)
        html += QStringLiteral("<a href=\"https://cdn.example.org/e%1.mp3\">x</a> ").arg(index);
    return html + QStringLiteral("</body></html>");
}

QString candidate(int index)
{
    return QStringLiteral("https://cdn.example.org/e%1.mp3").arg(index);
}

// What one download came to: a result, or an error text when an exception was caught.
struct Outcome {
    std::optional<DownloadResult> result;
    // "cancellation", "timed out", "disk full", or the DownloadError message
    QString error;
    QStringList progress;
    bool tooSlow = false;
};

// Runs one download and turns the exceptions the tests care about into short words, so that they
// can be compared as strings and also carried back from another thread. By default it uses the
// real clock and a token that is never stopped.
Outcome run(ScriptedWays& ways, const QString& link, Clock& clock = Clock::system(), std::stop_token token = {})
{
    Outcome outcome;
    LinkDownloader downloader(ways, clock);
    try {
        outcome.result = downloader.download(QUrl(link), token, {},
                                             [&](const QString& line) { outcome.progress << line; });
    } catch (const CancellationError&) {
        outcome.error = QStringLiteral("cancellation");
    } catch (const DownloadError& error) {
        outcome.error = error.message();
    } catch (const HttpError& error) {
        outcome.error = error.kind() == HttpError::Kind::TimedOut ? QStringLiteral("timed out") : error.message();
        // A too slow link is an HttpError of a more specific type, so the cast tells it apart from
        // an ordinary time-out with the same kind.
        outcome.tooSlow = dynamic_cast<const LinkTooSlowError*>(&error) != nullptr;
    } catch (const std::system_error& error) {
        // Compares with the portable condition, which matches the ENOSPC thrown by the scripted
        // ways; other system errors keep their own text.
        outcome.error = error.code() == std::errc::no_space_on_device ? QStringLiteral("disk full")
                                                                       : QString::fromUtf8(error.what());
    }
    return outcome;
}

} // namespace

TEST(LinkDownloader, HostsMatchWholeDomainsAndTheirSubDomainsOnly)
{
    // Pins the size of the list, so adding or removing a host means changing this number as well.
    EXPECT_EQ(helperHosts().size(), 34);
    struct Case {
        const char* host;
        bool matches;
    };
    // Matching by suffix needs the dot before it: box.com ends in x.com and notyoutube.com ends in
    // youtube.com, yet neither is a helper site. A listed subdomain does not bring in its parent,
    // as podcasts.apple.com and apple.com show.
    for (const Case& c : {Case{"youtube.com", true}, Case{"m.youtube.com", true}, Case{"www.youtube.com", true},
                          Case{"podcasts.apple.com", true}, Case{"apple.com", false},
                          Case{"notyoutube.com", false}, Case{"youtube.com.evil.net", false},
                          Case{"", false}, Case{"x.com", true}, Case{"box.com", false}})
        EXPECT_EQ(isHelperHost(QString::fromUtf8(c.host)), c.matches) << c.host;
}

TEST(LinkDownloader, ADirectLinkIsDownloadedWithoutChecksAndItsFailureIsFinal)
{
    ScriptedWays ways;
    // The upper-case extension still marks the link as a media file, so it is fetched with check=0
    // and the helper is left out.
    Outcome ok = run(ways, QStringLiteral("https://example.org/a/Talk.MP3"));
    ASSERT_TRUE(ok.result);
    EXPECT_FALSE(ok.result->metadata);
    EXPECT_EQ(ok.progress, QStringList{QStringLiteral("Downloading Talk.MP3") + ellipsis});
    EXPECT_EQ(ways.calls, QStringList{QStringLiteral("fetch https://example.org/a/Talk.MP3 check=0 cap=none")});

    ScriptedWays failing;
    failing.fetchFailures[QStringLiteral("https://example.org/a/Talk.MP3")] = QStringLiteral("HTTP 404");
    Outcome failed = run(failing, QStringLiteral("https://example.org/a/Talk.MP3"));
    EXPECT_EQ(failed.error, QStringLiteral("HTTP 404"));
    EXPECT_EQ(failing.calls.size(), 1) << "no helper run after a direct link fails";
}

TEST(LinkDownloader, AHelperSiteGoesToTheHelperAndItsResultIsReturnedUnchanged)
{
    ScriptedWays ways;
    ways.helper = QStringLiteral("ok");
    // A helper site skips the plain download altogether: the helper call is the first and last
    // entry in the log.
    Outcome outcome = run(ways, QStringLiteral("https://m.youtube.com/watch?v=abc"));
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->audioFile, QStringLiteral("/tmp/helper.m4a"));
    EXPECT_EQ(outcome.result->metadata->extractor, QStringLiteral("youtube"));
    EXPECT_EQ(outcome.progress, QStringList{QStringLiteral("Fetching audio via yt-dlp") + ellipsis});
    EXPECT_EQ(ways.calls, QStringList{QStringLiteral("helper https://m.youtube.com/watch?v=abc")});
}

TEST(LinkDownloader, AnUnknownLinkThatIsNotMediaFallsToTheHelperThenToThePageSearch)
{
    // Only the page-search notice is looked up, so the language is fixed for this test.
    UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
    // The m3u8 ending does not make this a direct link. It is fetched with the media check on, and
    // its failure leads on to the next way instead of ending the download.
    const QString link = QStringLiteral("https://blog.example.org/stream.m3u8");
    ScriptedWays ways;
    ways.fetchFailures[link] = QStringLiteral("URL returned text/html, not a media file.");
    ways.page = pageWithCandidates(3);
    // Candidates 2 and 3 would both pass. The search takes the first that does, so candidate 3
    // never appears in the log.
    ways.mediaCandidates = {candidate(2), candidate(3)};
    Outcome outcome = run(ways, link);
    ASSERT_TRUE(outcome.result) << outcome.error.toStdString();
    // A file found on a page is fetched without a second media check but with a cap of 2147483648
    // bytes, which is 2 x 1024 x 1024 x 1024.
    EXPECT_EQ(ways.calls, (QStringList{QStringLiteral("fetch %1 check=1 cap=none").arg(link),
                                       QStringLiteral("helper ") + link, QStringLiteral("page ") + link,
                                       QStringLiteral("check ") + candidate(1),
                                       QStringLiteral("check ") + candidate(2),
                                       QStringLiteral("fetch %1 check=0 cap=2147483648").arg(candidate(2))}));
    EXPECT_EQ(outcome.progress,
              (QStringList{QStringLiteral("Downloading stream.m3u8") + ellipsis,
                           QStringLiteral("Trying yt-dlp") + ellipsis,
                           QStringLiteral("Looking for a media file on the page") + ellipsis,
                           QStringLiteral("Downloading media") + ellipsis}));
    const VideoMetadata& metadata = *outcome.result->metadata;
    // The page title "Episode 4 | Show" loses the part from the bar on. The fields a page search
    // cannot fill stay unset, as checked below.
    EXPECT_EQ(metadata.title, QStringLiteral("Episode 4"));
    EXPECT_EQ(metadata.webpageURL, link);
    EXPECT_EQ(metadata.extractor, QStringLiteral("page-scrape"));
    EXPECT_FALSE(metadata.description || metadata.uploader || metadata.duration || metadata.extractorKey);
}

TEST(LinkDownloader, AStopEndsTheRoutineWithoutAPageSearch)
{
    const QString unknown = QStringLiteral("https://example.org/watch");
    {
        ScriptedWays ways;
        ways.fetchFailures[unknown] = QStringLiteral("cancel");
        EXPECT_EQ(run(ways, unknown).error, QStringLiteral("cancellation"));
        EXPECT_EQ(ways.calls.size(), 1) << "the helper is not tried";
    }
    for (const QString& helper : {QStringLiteral("cancel"), QStringLiteral("cancelledWord")}) {
        ScriptedWays ways;
        ways.helper = helper;
        // The page and its candidate are ready to succeed, so a single logged call shows that the
        // search was never started after the stop.
        ways.page = pageWithCandidates(1);
        ways.mediaCandidates = {candidate(1)};
        Outcome outcome = run(ways, QStringLiteral("https://vimeo.com/1"));
        EXPECT_EQ(outcome.error,
                  helper == QStringLiteral("cancel") ? QStringLiteral("cancellation") : QStringLiteral("Cancelled"));
        EXPECT_EQ(ways.calls.size(), 1) << helper.toStdString();
    }
}

TEST(LinkDownloader, EveryWayThePageSearchFailsEndsWithTheHelpersError)
{
    const QString link = QStringLiteral("https://vimeo.com/7");
    struct Case {
        const char* name;
        std::function<void(ScriptedWays&)> setUp;
        // Counts plain downloads of files found on the page; the link itself is on a helper site
        // and is never fetched directly.
        int downloadsTried;
    };
    const std::vector<Case> cases{
        {"page unreachable", [](ScriptedWays& w) { w.pageFails = true; }, 0},
        {"no candidates", [](ScriptedWays& w) { w.page = QStringLiteral("<html></html>"); }, 0},
        {"only the 16th passes",
         [](ScriptedWays& w) {
             // The one good link lies beyond the number of candidates the search may check, so it
             // ends with no download at all.
             w.page = pageWithCandidates(16);
             w.mediaCandidates = {candidate(16)};
         },
         0},
        {"chosen candidate too large",
         [](ScriptedWays& w) {
             w.page = pageWithCandidates(3);
             w.mediaCandidates = {candidate(1), candidate(2)};
             // Candidate 2 would pass the check and download, but the search commits to the first
             // match and does not move on when that one fails.
             w.fetchFailures[candidate(1)] = QStringLiteral("File exceeds the 2 GB download cap.");
         },
         1},
    };
    for (const Case& c : cases) {
        ScriptedWays ways;
        c.setUp(ways);
        Outcome outcome = run(ways, link);
        // The user is told why the helper failed, not why the page search did, since the search is
        // a last resort.
        EXPECT_EQ(outcome.error, QStringLiteral("helper says no")) << c.name;
        EXPECT_EQ(ways.calls.filter(QStringLiteral("fetch ")).size(), c.downloadsTried) << c.name;
        EXPECT_LE(ways.calls.filter(QStringLiteral("check ")).size(), LinkDownloader::maximumCandidatesChecked)
            << c.name;
    }
}

TEST(LinkDownloader, TheTrackedSourceEntryTakesTheSameStepsAndReportsNothing)
{
    const QString link = QStringLiteral("https://example.org/show");
    ScriptedWays ways;
    ways.fetchFailures[link] = QStringLiteral("HTTP 500");
    ways.page = pageWithCandidates(1);
    ways.mediaCandidates = {candidate(1)};
    const DownloadResult result = LinkDownloader(ways).downloadAudio(QUrl(link), {}, {});
    EXPECT_EQ(result.metadata->extractor, QStringLiteral("page-scrape"));
    // The five calls are the plain fetch, the helper, the page, the check of candidate 1 and its
    // download.
    EXPECT_EQ(ways.calls.size(), 5);
}

TEST(LinkDownloader, ALinkOfAnotherSchemeFailsBeforeAnyWayIsTried)
{
    UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
    // The first two links end in .mp3 and would look like direct media files by name, so the
    // scheme has to be tested before the file name is.
    for (const QString link : {QStringLiteral("file:///etc/passwd.mp3"), QStringLiteral("ftp://files.example.org/a.mp3"),
                               QStringLiteral("javascript:alert(1)"), QStringLiteral("mailto:a@example.org")}) {
        ScriptedWays ways;
        // Every scripted way would succeed here, so a link that slipped past the scheme check
        // would show up as a result.
        ways.helper = QStringLiteral("ok");
        const Outcome outcome = run(ways, link);
        EXPECT_FALSE(outcome.result) << link.toStdString();
        EXPECT_EQ(outcome.error, QStringLiteral("Only web links (http or https) can be downloaded.")) << link.toStdString();
        EXPECT_TRUE(ways.calls.isEmpty()) << link.toStdString();
    }
}

TEST(LinkDownloader, AFullDiskOrARefusedRedirectEndsTheDownloadWhereverItHappens)
{
    UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
    const QString refused = RefusedRedirectError().message();
    const QString unknown = QStringLiteral("https://example.org/show");
    const struct {
        const char* name;
        QString failingFetch;  // the plain download that fails
        QString failure;
        QString expected;
        QStringList calls;
    } cases[] = {
        {"link itself, disk full", unknown, QStringLiteral("full"), QStringLiteral("disk full"),
         {QStringLiteral("fetch %1 check=1 cap=none").arg(unknown)}},
        {"link itself, redirect refused", unknown, QStringLiteral("refused"), refused,
         {QStringLiteral("fetch %1 check=1 cap=none").arg(unknown)}},
        {"file found in the page, disk full", candidate(1), QStringLiteral("full"), QStringLiteral("disk full"),
         {QStringLiteral("fetch %1 check=1 cap=none").arg(unknown), QStringLiteral("helper ") + unknown,
          QStringLiteral("page ") + unknown, QStringLiteral("check ") + candidate(1),
          QStringLiteral("fetch %1 check=0 cap=2147483648").arg(candidate(1))}},
    };
    for (const auto& item : cases) {
        ScriptedWays ways;
        ways.fetchFailures[unknown] = QStringLiteral("HTTP 404");
        // Must follow the line that sets HTTP 404: when the failing fetch is the link itself, this
        // replaces that entry. In the page case the 404 stays and leads the download on to the
        // helper and the page.
        ways.fetchFailures[item.failingFetch] = item.failure;
        ways.page = pageWithCandidates(1);
        ways.mediaCandidates = {candidate(1)};
        const Outcome outcome = run(ways, unknown);
        EXPECT_EQ(outcome.error, item.expected) << item.name;
        EXPECT_EQ(ways.calls, item.calls) << item.name;
    }

    // A helper that fills the disk is not followed by a page search either.
    ScriptedWays ways;
    ways.helper = QStringLiteral("full");
    ways.page = pageWithCandidates(1);
    ways.mediaCandidates = {candidate(1)};
    EXPECT_EQ(run(ways, QStringLiteral("https://vimeo.com/7")).error, QStringLiteral("disk full"));
    EXPECT_EQ(ways.calls, QStringList{QStringLiteral("helper https://vimeo.com/7")});
}

TEST(LinkDownloader, APublicPageCannotSendTheDownloadToThisComputerOrTheLocalNetwork)
{
    // Names the files in og:audio tags instead of anchors, so this test also covers the other
    // place where the search finds media.
    const auto pageNaming = [](const QStringList& files) {
        QString html = QStringLiteral("<html><head><title>Show</title>");
        for (const QString& file : files)
            html += QStringLiteral("<meta property=\"og:audio\" content=\"%1\">").arg(file);
        return html + QStringLiteral("</head></html>");
    };
    // Loopback by IPv4, by IPv6 and by name, a private address and a link-local one.
    const QStringList local{QStringLiteral("http://127.0.0.1:8080/e.mp3"), QStringLiteral("http://192.168.1.5/e.mp3"),
                            QStringLiteral("http://[::1]/e.mp3"), QStringLiteral("http://localhost/e.mp3"),
                            QStringLiteral("http://169.254.169.254/e.mp3")};
    {
        const QString page = QStringLiteral("https://vimeo.com/7");
        ScriptedWays ways;
        ways.page = pageNaming(local + QStringList{candidate(1)});
        // The local addresses would pass the media check too, and they come first on the page.
        // Nothing but the address rule can keep them out, and the log shows that they are not even
        // checked.
        ways.mediaCandidates = QSet<QString>(local.begin(), local.end()) + QSet<QString>{candidate(1)};
        const Outcome outcome = run(ways, page);
        ASSERT_TRUE(outcome.result) << outcome.error.toStdString();
        EXPECT_EQ(ways.calls, (QStringList{QStringLiteral("helper ") + page, QStringLiteral("page ") + page,
                                           QStringLiteral("check ") + candidate(1),
                                           QStringLiteral("fetch %1 check=0 cap=2147483648").arg(candidate(1))}));
    }
    {
        // A page on the local network may name files there.
        const QString page = QStringLiteral("http://192.168.1.2/show");
        ScriptedWays ways;
        ways.fetchFailures[page] = QStringLiteral("HTTP 404");
        ways.page = pageNaming({local[1]});
        ways.mediaCandidates = {local[1]};
        const Outcome outcome = run(ways, page);
        ASSERT_TRUE(outcome.result) << outcome.error.toStdString();
        EXPECT_EQ(ways.calls.last(), QStringLiteral("fetch %1 check=0 cap=2147483648").arg(local[1]));
    }
}

TEST(LinkDownloader, TheWholeDownloadTimesOutAtItsOverallLimitWhicheverWayStalls)
{
    using namespace std::chrono_literals;
    const QString unknown = QStringLiteral("https://example.org/show");
    const struct {
        const char* name;
        std::function<void(ScriptedWays&)> stall;
        // Calls expected by the time the limit ends the download: the stalled way is the last one
        // tried.
        qsizetype calls;
    } cases[] = {
        {"plain download", [&](ScriptedWays& w) { w.fetchFailures[unknown] = QStringLiteral("stall"); }, 1},
        {"helper", [](ScriptedWays& w) { w.helper = QStringLiteral("stall"); }, 2},
        {"page search", [](ScriptedWays& w) { w.pageStalls = true; }, 3},
    };
    for (const auto& item : cases) {
        ScriptedWays ways;
        // Set before the stall is scripted, because the plain download case replaces this entry.
        // In the other cases the 404 sends the download on to the way that stalls.
        ways.fetchFailures.insert(unknown, QStringLiteral("HTTP 404"));
        item.stall(ways);
        test::SettlingClock clock;
        // The stalled way blocks its thread until a stop is requested, so the download runs on
        // another thread while this one moves the clock.
        auto download = std::async(std::launch::async, [&] { return run(ways, unknown, clock); });
        // The clock may be moved only once the download is waiting on it, so that the full limit
        // is counted from the start of that wait.
        ASSERT_TRUE(clock.waitForSleepers(1)) << item.name;
        clock.advance(LinkDownloader::defaultOverallLimit - 1s);
        EXPECT_EQ(download.wait_for(0s), std::future_status::timeout) << item.name << ": still within the limit";
        clock.advance(1s);
        // Waits for the other thread to finish, after which the call log can be read here without
        // a race.
        const Outcome outcome = download.get();
        // The scripted ways end with a cancellation when stopped, so the downloader must tell its
        // own limit from a stop by the caller and report a time-out.
        EXPECT_EQ(outcome.error, QStringLiteral("timed out")) << item.name;
        EXPECT_TRUE(outcome.tooSlow) << item.name << ": it says the download was too slow";
        EXPECT_EQ(ways.calls.size(), item.calls) << item.name << ": nothing is tried after the limit";
    }

    // The caller's stop still cancels a download that stalls, before its limit.
    ScriptedWays ways;
    ways.fetchFailures[unknown] = QStringLiteral("stall");
    test::SettlingClock clock;
    std::stop_source caller;
    auto download = std::async(std::launch::async, [&] { return run(ways, unknown, clock, caller.get_token()); });
    ASSERT_TRUE(clock.waitForSleepers(1));
    // The clock has not moved, so the stop can come from the caller alone and is reported as a
    // cancellation, not a time-out.
    caller.request_stop();
    EXPECT_EQ(download.get().error, QStringLiteral("cancellation"));
}
