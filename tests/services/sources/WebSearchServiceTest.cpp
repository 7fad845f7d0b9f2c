// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/WebSearchService.h"

#include "platform/http/HttpClient.h"
#include "support/LoggedText.h"
#include "support/https/HttpsTestServer.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::HttpsTestServer;
using Result = WebSearchService::SearchResult;

const std::string braveAnswer = R"({"web":{"results":[
  {"title":"<b>First</b> &amp; best","url":"https://one.example/","description":"One &hellip;"},
  {"title":"No link","url":7},
  {"title":"Second","url":"https://two.example/"},
  {"title":"Third","url":"https://three.example/","description":"three"}]}})";

std::string duckPage(int links, int snippets)
{
    std::string page = "<html><body>";
    for (int i = 1; i <= links; ++i) {
        page += "<div><a rel=\"nofollow\" class=\"result__a\" href=\"//duckduckgo.com/l/?uddg=https%3A%2F%2Fsite" +
                std::to_string(i) + ".example%2Fa%3Fb%3Dc&amp;rut=x\">Result <b>" + std::to_string(i) + "</b></a>";
        if (i <= snippets)
            page += "<a class=\"result__snippet\" href=\"#\">Snippet&nbsp;" + std::to_string(i) + "</a>";
        page += "</div>";
    }
    return page + "</body></html>";
}

class WebSearchServiceTest : public ::testing::Test {
protected:
    WebSearchService service(QString key, std::chrono::milliseconds limit = std::chrono::seconds(8))
    {
        WebSearchService::Configuration configuration;
        configuration.braveOrigin = QUrl(m_brave.origin());
        configuration.duckDuckGoOrigin = QUrl(m_duck.origin());
        configuration.requestLimit = limit;
        configuration.braveKey = [key] { return key; };
        return WebSearchService(m_client, configuration);
    }

    HttpsTestServer m_brave;
    HttpsTestServer m_duck;
    // The two servers have certificates of their own; the client trusts both.
    HttpClient m_client{HttpClient::Configuration{m_brave.certificatePem() + m_duck.certificatePem()}};
};

TEST_F(WebSearchServiceTest, BraveGetsTheKeyAsItsTokenAndItsResultsComeBackAsPlainText)
{
    m_brave.expect("GET", "/res/v1/web/search", HttpsTestServer::respond(200, braveAnswer, "application/json"));
    const auto outcome = service(QStringLiteral("secret-key")).search(QStringLiteral("  cats & dogs\n"), 3);

    EXPECT_EQ(outcome.note, QStringLiteral("via Brave Search"));
    // The second entry has no string link and is skipped; only the first three are read.
    EXPECT_EQ(outcome.results, (QList<Result>{{QStringLiteral("First & best"), QStringLiteral("One …"),
                                               QStringLiteral("https://one.example/")},
                                              {QStringLiteral("Second"), QString(), QStringLiteral("https://two.example/")}}));
    const auto requests = m_brave.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("X-Subscription-Token"), "secret-key");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(requests[0].query, "q=cats%20%26%20dogs&count=3");
    EXPECT_FALSE(test::loggedLines().contains(QStringLiteral("secret-key")));
}

TEST_F(WebSearchServiceTest, ABraveAnswerOtherThanOkFallsBackToDuckDuckGoNamingTheFailure)
{
    const struct {
        int status;
        std::string body;
        QString note;
    } cases[] = {
        {401, "unauthorised", QStringLiteral("via DuckDuckGo (Brave failed: HTTP 401)")},
        {429, "slow down", QStringLiteral("via DuckDuckGo (Brave failed: HTTP 429)")},
        {302, "", QStringLiteral("via DuckDuckGo (Brave failed: HTTP 302)")},
        {200, "<html>not json", QStringLiteral("via DuckDuckGo (Brave failed: the answer was not JSON)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        m_brave.expect("GET", "/res/v1/web/search", HttpsTestServer::respond(c.status, c.body));
        m_duck.expect("POST", "/html/", HttpsTestServer::respond(200, duckPage(2, 2), "text/html"));
        const auto outcome = service(QStringLiteral("key")).search(QStringLiteral("cats"), 10);
        EXPECT_EQ(outcome.note, c.note);
        EXPECT_EQ(outcome.results.size(), 2);
    }
    EXPECT_TRUE(test::loggedLines().contains(
        QStringLiteral("WebSearch: Brave failed (HTTP 401) — falling back to DuckDuckGo")));
}

TEST_F(WebSearchServiceTest, ABraveTimeOutFallsBackTheSameWay)
{
    m_brave.expect("GET", "/res/v1/web/search", m_brave.holdBefore(HttpsTestServer::respond(200, braveAnswer)));
    m_duck.expect("POST", "/html/", HttpsTestServer::respond(200, duckPage(1, 1), "text/html"));
    const auto outcome = service(QStringLiteral("key"), std::chrono::milliseconds(300)).search(QStringLiteral("cats"), 5);
    m_brave.release();
    EXPECT_TRUE(outcome.note.startsWith(QStringLiteral("via DuckDuckGo (Brave failed: "))) << outcome.note.toStdString();
    EXPECT_NE(outcome.note, QStringLiteral("via DuckDuckGo (Brave failed: )"));
    EXPECT_EQ(outcome.results.size(), 1);
}

TEST_F(WebSearchServiceTest, DuckDuckGoIsAskedByFormWithTheBrowsersAgentAndPairsSnippetsByPosition)
{
    m_duck.expect("POST", "/html/", HttpsTestServer::respond(200, duckPage(5, 4), "text/html"));
    const auto outcome = service(QString()).search(QStringLiteral("a+b c"), 10);

    EXPECT_EQ(outcome.note, QStringLiteral("via DuckDuckGo"));
    ASSERT_EQ(outcome.results.size(), 5);
    EXPECT_EQ(outcome.results[0], (Result{QStringLiteral("Result 1"), QStringLiteral("Snippet 1"),
                                          QStringLiteral("https://site1.example/a?b=c")}));
    EXPECT_EQ(outcome.results[4].snippet, QString());
    const auto requests = m_duck.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].header("User-Agent"),
              "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
              "Version/17.0 Safari/605.1.15");
    EXPECT_TRUE(m_brave.requests().empty());
}

TEST_F(WebSearchServiceTest, ADuckDuckGoRefusalGivesNoResultsAndSaysSo)
{
    m_duck.expect("POST", "/html/", HttpsTestServer::respond(202, duckPage(3, 3), "text/html"));
    const auto outcome = service(QString()).search(QStringLiteral("cats"), 10);
    EXPECT_TRUE(outcome.results.isEmpty());
    EXPECT_EQ(outcome.note, QStringLiteral("via DuckDuckGo — search failed: HTTP 202"));
}

TEST_F(WebSearchServiceTest, ABlankQuerySendsNothingAndACountBelowOneReturnsNothing)
{
    EXPECT_TRUE(service(QStringLiteral("key")).search(QStringLiteral(" \n\t "), 5).note.isEmpty());
    EXPECT_TRUE(m_brave.requests().empty());

    m_brave.expect("GET", "/res/v1/web/search", HttpsTestServer::respond(200, braveAnswer, "application/json"))
        .times(2);
    for (int count : {0, -3}) {
        const auto outcome = service(QStringLiteral("key")).search(QStringLiteral("cats"), count);
        EXPECT_TRUE(outcome.results.isEmpty());
        EXPECT_EQ(outcome.note, QStringLiteral("via Brave Search"));
    }
    EXPECT_EQ(m_brave.requests().back().query, "q=cats&count=0");
}

TEST(WebSearchMarkup, PlainTextAndResultLinks)
{
    const struct {
        QString markup;
        QString text;
    } texts[] = {
        {QStringLiteral("&amp;lt;"), QStringLiteral("<")},
        {QStringLiteral("<b>bold</b>&nbsp;&nbsp;word"), QStringLiteral("bold word")},
        {QStringLiteral("a<script>var x = 1;</script>b"), QStringLiteral("a b")},
        {QStringLiteral("a<SCRIPT>kept</script>b"), QStringLiteral("a kept b")},
        {QStringLiteral("  &ldquo;q&rdquo; &mdash; it&#39;s\n\n&hellip; "), QStringLiteral("“q” — it's …")},
    };
    for (const auto& t : texts)
        EXPECT_EQ(WebSearchService::plainText(t.markup), t.text) << t.markup.toStdString();

    const struct {
        QString link;
        QString resolved;
    } links[] = {
        {QStringLiteral("//duckduckgo.com/l/?uddg=https%3A%2F%2Fexample.org%2Fpath%3Fq%3D1%2520two&amp;rut=abc"),
         QStringLiteral("https://example.org/path?q=1 two")},
        {QStringLiteral("//example.org/page"), QStringLiteral("https://example.org/page")},
        {QStringLiteral("https://example.org/x?y=1"), QStringLiteral("https://example.org/x?y=1")},
        {QStringLiteral("//duckduckgo.com/l/?uddg=&amp;rut=abc"),
         QStringLiteral("//duckduckgo.com/l/?uddg=&amp;rut=abc")},
    };
    for (const auto& l : links)
        EXPECT_EQ(WebSearchService::resolveResultLink(l.link), l.resolved) << l.link.toStdString();
}

TEST(WebSearchMarkup, AResultRoundTripsThroughJson)
{
    const Result result{QStringLiteral("T"), QString(), QStringLiteral("https://x.example")};
    EXPECT_EQ(Result::fromJson(result.toJson()), result);
    EXPECT_EQ(QJsonDocument(result.toJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"snippet":"","title":"T","url":"https://x.example"})"));
}

} // namespace
} // namespace qm
