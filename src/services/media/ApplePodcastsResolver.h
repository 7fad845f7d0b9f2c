// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/ApplePodcastsResolved.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <stop_token>

namespace qm {

class HttpClient;

namespace MediaDownloader {

// Turns a link to a show on Apple Podcasts or Apple Music into the show's feed
// address and name by asking the public podcast directory (its lookup by
// collection id, else its search by the link's slug). Never fails: anything
// that goes wrong yields nothing, with a line in the "download" log that names
// the link by scheme, host and path only.
class ApplePodcastsResolver {
public:
    // The directory's address (an https origin); configuration, so that tests
    // can point it at a local server.
    static const QUrl defaultDirectory;
    // An answer longer than this is not read.
    static constexpr qint64 maximumAnswerBytes = 4 * 1024 * 1024;

    explicit ApplePodcastsResolver(const HttpClient& client, QUrl directory = defaultDirectory);

    static bool handles(const QUrl& url);
    // Blocking: at most one search and one lookup, each limited to 60 s.
    std::optional<ApplePodcastsResolved> resolve(const QUrl& url, std::stop_token token) const;

    // The first path component "id<digits>" with a number above 0.
    static std::optional<qint64> extractID(const QUrl& url);
    // The path component right after "podcast".
    static std::optional<QString> extractSlug(const QUrl& url);
    // Lower case, "&" as " and ", letters, digits and spaces only, spaces as "-".
    static QString normalize(const QString& name);

    std::optional<qint64> search(const QString& slug, std::stop_token token) const;
    std::optional<ApplePodcastsResolved> lookup(qint64 collectionID, std::stop_token token) const;

    // Reading the directory's answers, apart from fetching them.
    // The answer body as a JSON object; none when it is anything else.
    static std::optional<QJsonObject> decodeAnswer(const QByteArray& body);
    // The collection a search answer names for `slug`: the first result whose
    // track or collection name normalises to it, else the first result.
    static std::optional<qint64> collectionInSearchAnswer(const QJsonObject& answer, const QString& slug);
    // The show a lookup answer describes; none without a usable feed address.
    static std::optional<ApplePodcastsResolved> showInLookupAnswer(const QJsonObject& answer, qint64 collectionID);

private:
    std::optional<QJsonObject> requestDirectory(const QString& path, const QString& query, std::stop_token token) const;

    const HttpClient& m_client;
    const QUrl m_directory;
};

} // namespace MediaDownloader

} // namespace qm
