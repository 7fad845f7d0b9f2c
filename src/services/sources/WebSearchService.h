// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

class HttpClient;

// Web search for the assistant's web-search tool: the Brave Search API with the
// user's key, else (or when the Brave request does not answer 200) DuckDuckGo's
// plain HTML results page. A search never fails: problems end as an empty list
// and a one-line note naming the provider and what failed. Blocking: call it
// from a worker. The key is sent only as "X-Subscription-Token", never logged.
class WebSearchService {
public:
    struct SearchResult {
        QString title;
        QString snippet;
        QString url;

        QJsonObject toJson() const;
        static std::optional<SearchResult> fromJson(const QJsonObject& object);
        friend bool operator==(const SearchResult&, const SearchResult&) = default;
    };

    // The results of one search and the note to show beside them.
    struct Outcome {
        QList<SearchResult> results;
        QString note;
    };

    struct Configuration {
        // Scheme, host and port of the two providers; tests point them at a
        // local server.
        QUrl braveOrigin = QUrl(QStringLiteral("https://api.search.brave.com"));
        QUrl duckDuckGoOrigin = QUrl(QStringLiteral("https://html.duckduckgo.com"));
        // The longest a request may take, from connecting to the last byte.
        std::chrono::milliseconds requestLimit = std::chrono::seconds(8);
        // Reads the user's Brave key, on the searching thread; none: no key,
        // so DuckDuckGo alone answers.
        std::function<QString()> braveKey;
    };

    explicit WebSearchService(const HttpClient& http);
    WebSearchService(const HttpClient& http, Configuration configuration);

    // Searches for `query` (trimmed) and returns at most `count` results (a
    // negative count is 0). A blank query sends nothing and has an empty note.
    // Throws CancellationError when `token` stops the search.
    Outcome search(const QString& query, int count, std::stop_token token = {}) const;

    // Steps of the search, kept apart for their own tests.
    static std::optional<SearchResult> braveResult(const QJsonObject& object);
    static QList<SearchResult> parseDuckDuckGoResults(const QString& html, int count);
    static QString plainText(const QString& markup);
    static QString resolveResultLink(const QString& link);

private:
    QList<SearchResult> searchBrave(const QString& query, const QString& key, int count, std::stop_token token) const;
    QList<SearchResult> searchDuckDuckGo(const QString& query, int count, std::stop_token token) const;

    const HttpClient& m_http;
    Configuration m_configuration;
};

} // namespace qm
