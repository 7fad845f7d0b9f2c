// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/PageScraper.h"

#include <gtest/gtest.h>

namespace qm::MediaDownloader {
namespace {

QStringList texts(const QList<QUrl>& urls)
{
    QStringList result;
    for (const QUrl& url : urls)
        result.append(url.toString());
    return result;
}

QStringList scraped(const char* page, const char* link = "https://pod.example/show/ep1",
                    std::optional<QString> hint = std::nullopt)
{
    return texts(scrapePage(QString::fromUtf8(page), QUrl(QString::fromLatin1(link)), hint));
}

TEST(PageScraper, TheAlternationIsTheSortedExtensionList)
{
    EXPECT_TRUE(extensionAlternation().startsWith(QStringLiteral("3g2|3gp|3gpp|aac|ac3|")));
    EXPECT_TRUE(extensionAlternation().endsWith(QStringLiteral("|weba|webm|wma|wmv")));
    EXPECT_EQ(extensionAlternation().count(u'|'), 67);
}

TEST(PageScraper, FindsMetaTagsAndMediaElementsInPageOrderOnce)
{
    const char* page = R"(<html><meta property="og:audio" content="https://cdn1.example/a.mp3">
        <meta property="og:video:width" content="1280">
        <audio controls src="https://cdn1.example/a.mp3"></audio>
        <video class="x" src="/v/clip.mp4"></video>
        <meta content="https://media.example/b.m4a" property="og:audio">)";
    EXPECT_EQ(scraped(page), QStringList({"https://cdn1.example/a.mp3", "1280", "https://media.example/b.m4a",
                                          "/v/clip.mp4", "https://pod.example/v/clip.mp4",
                                          "https://cdn1.example/v/clip.mp4", "https://media.example/v/clip.mp4"}));
}

TEST(PageScraper, MetaContentsFindWhatTheMetaPatternFinds)
{
    const QStringList names{QStringLiteral("og:audio"), QStringLiteral("og:video"),
                            QStringLiteral("twitter:player:stream")};
    const QString pattern = QStringLiteral(
        R"re(<meta[^>]+(?:og:audio(?::secure_url)?|og:video(?::secure_url)?|twitter:player:stream)[^>]+content="([^"]+)")re");
    const struct {
        const char* page;
        QStringList expected;
    } cases[] = {
        {R"(<meta property="og:audio" content="a.mp3">)", {"a.mp3"}},
        {R"(<META PROPERTY="OG:AUDIO" CONTENT="A.MP3">)", {"A.MP3"}},
        {R"(<meta property="og:video:secure_url" content="s.mp4">)", {"s.mp4"}},
        {R"(<meta content="x" property="og:audio">)", {}},
        {R"(<meta property="og:audio" content="" content="b">)", {"b"}},
        {R"(<meta property="og:audio" content="a" content="b">)", {"b"}},
        {R"(<meta property="og:audio" content="abc content="xyz">)", {"xyz"}},
        {R"(<meta property="og:audio"> <meta content="c">)", {}},
        {R"(<meta name=og:audio content="a"><meta name=og:video content="b">)", {"a", "b"}},
        {R"(<meta og:audio content="v>still">)", {"v>still"}},
        {R"(<metaog:audio content="z">)", {}},
        {R"(<meta og:audiocontent="q">)", {}},
        {R"(<meta og:audio content="a" <meta og:video content="b")", {"b"}},
        {R"(<meta og:audio content="unclosed)", {}},
        {R"(<meta og:audio content="a">text<meta name="x" content="n">)", {"a"}},
    };
    for (const auto& item : cases) {
        const QString page = QString::fromUtf8(item.page);
        EXPECT_EQ(metaContents(page, names), item.expected) << item.page;
        EXPECT_EQ(regexCaptures(pattern, page), item.expected) << item.page;
    }
}

TEST(PageScraper, APageOfMetaTagsThatNeverCloseIsSearchedInOnePass)
{
    // Five megabytes, the most a page fetch keeps. The meta pattern ran for
    // hours over such a page; the search is linear now.
    const QString page = QStringLiteral("<meta og:audio ").repeated(340'000);
    EXPECT_TRUE(scrapePage(page, QUrl(QStringLiteral("https://pod.example/ep")), std::nullopt).isEmpty());
    // Closed tags without a content attribute: each is searched to its own end.
    const QString closed = QStringLiteral("<meta a>").repeated(650'000);
    EXPECT_TRUE(scrapePage(closed, QUrl(QStringLiteral("https://pod.example/ep")), std::nullopt).isEmpty());
    EXPECT_EQ(pageTitle(QStringLiteral("<meta property=\"og:title\" ").repeated(190'000)), std::nullopt);
}

TEST(PageScraper, AbsoluteAddressesStopAtTheFirstExtensionThatFits)
{
    const struct {
        const char* page;
        QStringList expected;
    } cases[] = {
        {"see https://x.example/a.mpeg?t=1 now", {"https://x.example/a.mpe"}},
        {"see https://x.example/a.wave now", {"https://x.example/a.wav"}},
        {"see https://x.example/ep.mp3.html now", {"https://x.example/ep.mp3"}},
        {"see https://x.example/ep.MP3?token=abc now", {"https://x.example/ep.MP3?token=abc"}},
        {"nothing here", {}},
    };
    for (const auto& item : cases)
        EXPECT_EQ(scraped(item.page, "nolink"), item.expected) << item.page;
}

TEST(PageScraper, QuotedRelativePathsJoinThePageOriginAndEveryCdnLikeHost)
{
    EXPECT_EQ(scraped(R"(<a href="/media/ep1.mp3">)"), QStringList({"https://pod.example/media/ep1.mp3"}));
    EXPECT_EQ(scraped(R"(<a href="media/ep1.mp3">)"), QStringList({"https://pod.example/media/ep1.mp3"}));
    EXPECT_EQ(scraped(R"(<img src="https://static.pod.example/logo.png"> <a href="/files/storage/ep2.m4a">)"),
              QStringList({"https://pod.example/files/storage/ep2.m4a",
                           "https://static.pod.example/files/storage/ep2.m4a"}));
    // The page's own origin keeps its port (and an IPv6 host its brackets).
    EXPECT_EQ(scraped(R"(<a href="/media/clip.mp4">)", "http://127.0.0.1:8731/clips/plain"),
              QStringList({"http://127.0.0.1:8731/media/clip.mp4"}));
    EXPECT_EQ(scraped(R"(<a href="ep1.mp3">)", "https://[::1]:8443/show"), QStringList({"https://[::1]:8443/ep1.mp3"}));
}

TEST(PageScraper, AHintMovesTheMatchingCandidatesFirst)
{
    const char* page = "https://x.example/other.mp3 https://x.example/ep1.mp3?sig=1 https://x.example/EP1.mp3";
    EXPECT_EQ(scraped(page, "nolink", QStringLiteral("ep1.mp3")),
              QStringList({"https://x.example/ep1.mp3?sig=1", "https://x.example/other.mp3", "https://x.example/EP1.mp3"}));
    EXPECT_EQ(scraped(page, "nolink", QString()),
              QStringList({"https://x.example/other.mp3", "https://x.example/ep1.mp3?sig=1", "https://x.example/EP1.mp3"}));
}

TEST(PageScraper, TitlesPreferOpenGraphReplaceEntitiesAndDropTheSiteName)
{
    const struct {
        const char* page;
        std::optional<QString> expected;
    } cases[] = {
        {"<title>Episode 12 — The Show | Site</title>", QStringLiteral("Episode 12")},
        {R"(<meta property="og:title" content="Q&amp;A &#39;live&#39;"><title>Other</title>)", QStringLiteral("Q&A 'live'")},
        {R"(<meta content="Reversed · Site" property="og:title">)", QStringLiteral("Reversed")},
        {"<TITLE lang=en>  Spaced &nbsp;</TITLE>", QStringLiteral("Spaced")},
        {"<title>   </title>", std::nullopt},
        {"<p>no title</p>", std::nullopt},
    };
    for (const auto& item : cases)
        EXPECT_EQ(pageTitle(QString::fromUtf8(item.page)), item.expected) << item.page;
}

TEST(PageScraper, PatternHelpersSkipMissingGroupsAndBrokenPatterns)
{
    EXPECT_EQ(regexCaptures(QStringLiteral("a(b)?"), QStringLiteral("ab a")), QStringList({"b"}));
    EXPECT_EQ(regexMatches(QStringLiteral("A"), QStringLiteral("a A")), QStringList({"a", "A"}));
    EXPECT_TRUE(regexMatches(QStringLiteral("(unclosed"), QStringLiteral("(unclosed")).isEmpty());
}

} // namespace
} // namespace qm::MediaDownloader
