// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/ApplePodcastsResolver.h"

#include "core/QuillmarshLog.h"
#include "platform/http/HttpClient.h"
#include "services/media/WebLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace qm::MediaDownloader {

namespace {

using namespace std::chrono_literals;

// Resolves a show link in at most two directory requests: the collection id is read from the
// link's path or, failing that, found by searching for its slug, and a lookup by that id then
// yields the feed address. Both requests go through requestDirectory, which turns a failed fetch
// into an empty result that the callers pass on. Reading the link and the answers is left to
// static functions that need no network. The resolver changes no state of its own after
// construction, but it holds the HTTP client by reference, so the client must outlive it.
void log(const QString& line)
{
    QuillmarshLog::download.info(line);
}

// The path components as the platform lists them: "/" first, then each piece.
QStringList pathComponents(const QUrl& url)
{
    QStringList components;
    const QString path = url.path();
    if (path.startsWith(u'/'))
        components << QStringLiteral("/");
    // Skipping empty parts drops doubled and trailing slashes: "/us//podcast/" gives "/", "us",
    // "podcast".
    components << path.split(u'/', Qt::SkipEmptyParts);
    return components;
}

QString listNotation(const QStringList& items)
{
    QStringList quoted;
    for (const QString& item : items)
        quoted << u'"' + item + u'"';
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

// The results array of a directory answer, objects only; none for another shape.
std::optional<QJsonArray> resultsOf(const QJsonObject& answer)
{
    const QJsonValue results = answer.value(QLatin1StringView("results"));
    if (!results.isArray())
        return std::nullopt;
    // One element that is not an object rejects the whole answer, so callers may use toObject on
    // each result without checking it.
    for (const QJsonValue& result : results.toArray()) {
        if (!result.isObject())
            return std::nullopt;
    }
    return results.toArray();
}

std::optional<qint64> integerOf(const QJsonValue& value)
{
    // toInteger gives 0 for a number that is not whole, so 12.5 compares unequal to 0 and is
    // refused, while a real 0 still passes.
    if (!value.isDouble() || value.toDouble() != static_cast<double>(value.toInteger()))
        return std::nullopt;
    return value.toInteger();
}

} // namespace

const QUrl ApplePodcastsResolver::defaultDirectory(QStringLiteral("https://itunes.apple.com"));

ApplePodcastsResolver::ApplePodcastsResolver(const HttpClient& client, QUrl directory)
    : m_client(client)
    , m_directory(std::move(directory))
{
}

bool ApplePodcastsResolver::handles(const QUrl& url)
{
    const QString host = url.host().toLower();
    return host.contains(u"podcasts.apple.com") || host.contains(u"music.apple.com");
}

// A stop during a request gives the same empty result as a show that was not found; a caller that
// must tell them apart checks the token itself.
std::optional<ApplePodcastsResolved> ApplePodcastsResolver::resolve(const QUrl& url, std::stop_token token) const
{
    const QString link = loggableLink(url);
    if (!handles(url) || !isWebLink(url)) {
        log(QStringLiteral("[Apple] handles=false for ") + link);
        return std::nullopt;
    }
    const auto id = extractID(url);
    log(QStringLiteral("[Apple] extractID=") + (id ? QString::number(*id) : QStringLiteral("nil"))
        + QStringLiteral(" for ") + link);
    std::optional<qint64> collection = id;
    // An id in the link saves the search request; the slug is only read without one.
    if (!collection) {
        const auto slug = extractSlug(url);
        if (!slug) {
            log(QStringLiteral("[Apple] extractSlug returned nil for path=") + url.path()
                + QStringLiteral(" components=") + listNotation(pathComponents(url)));
            return std::nullopt;
        }
        log(QStringLiteral("[Apple] slug=") + *slug);
        collection = search(*slug, token);
        if (!collection) {
            log(QStringLiteral("[Apple] search returned nil"));
            return std::nullopt;
        }
        log(QStringLiteral("[Apple] search→collectionID=") + QString::number(*collection));
    }
    const auto resolved = lookup(*collection, token);
    log(QStringLiteral("[Apple] lookup returned ")
        + (resolved ? loggableLink(resolved->feedURL) : QStringLiteral("nil")));
    return resolved;
}

std::optional<qint64> ApplePodcastsResolver::extractID(const QUrl& url)
{
    for (const QString& component : pathComponents(url)) {
        // A bare "id" has no number to read. Components such as "idea" pass this test but fail the
        // conversion below, as does a number too large for qint64, and the loop goes on to the
        // next one.
        if (!component.startsWith(QStringLiteral("id")) || component.size() == 2)
            continue;
        bool ok = false;
        const qint64 number = component.mid(2).toLongLong(&ok);
        if (ok && number > 0)
            return number;
    }
    return std::nullopt;
}

std::optional<QString> ApplePodcastsResolver::extractSlug(const QUrl& url)
{
    const QStringList components = url.path().split(u'/', Qt::SkipEmptyParts);
    const qsizetype at = components.indexOf(QStringLiteral("podcast"));
    // A path that ends in "podcast" has no slug after it. "/us/podcast/the-daily/id12" gives
    // "the-daily".
    if (at < 0 || at + 1 >= components.size())
        return std::nullopt;
    return components.at(at + 1);
}

QString ApplePodcastsResolver::normalize(const QString& name)
{
    const QString lowered = name.toLower().replace(u'&', QStringLiteral(" and "));
    QString kept;
    for (const QChar c : lowered) {
        if (c.isLetterOrNumber() || c == u' ' || c == u'\t')
            kept += c;
    }
    // Must run before spaces become hyphens. "Tom & Jerry" is "tom  and  jerry" by now, because
    // the padded "and" sits between the original spaces; this makes it "tom and jerry", then
    // "tom-and-jerry", as a link's slug would spell it.
    kept.replace(QStringLiteral("  "), QStringLiteral(" "));
    return kept.replace(u' ', u'-');
}

std::optional<QJsonObject> ApplePodcastsResolver::requestDirectory(const QString& path, const QString& query,
                                                                   std::stop_token token) const
{
    // The copy keeps the directory's scheme, host and port; its path and query are replaced.
    QUrl address = m_directory;
    address.setPath(path);
    // The query arrives already percent-encoded. Strict mode takes it as it is and makes the
    // address invalid if it is malformed, which the next check catches.
    address.setQuery(query, QUrl::StrictMode);
    if (!address.isValid() || !isWebLink(address))
        return std::nullopt;
    HttpRequest request;
    request.url = address;
    request.totalTimeout = 60s;
    request.stallTimeout = 60s;
    try {
        const HttpResponse response = m_client.fetch(request, maximumAnswerBytes, token);
        // An answer cut off at maximumAnswerBytes is dropped whole rather than parsed in part.
        if (response.bodyTruncated)
            return std::nullopt;
        return decodeAnswer(response.body);
    } catch (const std::exception&) {
        // A failed request, a time-out or a stop: the directory gives nothing.
        return std::nullopt;
    }
}

std::optional<qint64> ApplePodcastsResolver::search(const QString& slug, std::stop_token token) const
{
    // Hyphens become spaces again so that the directory searches for words: "the-daily" is sent as
    // "the%20daily". Encoding also keeps an "&" or "=" in the slug from starting another query
    // parameter. The slug is copied because replace works in place.
    const QString term = QString::fromLatin1(QUrl::toPercentEncoding(QString(slug).replace(u'-', u' ')));
    const auto answer = requestDirectory(QStringLiteral("/search"),
                                         QStringLiteral("term=") + term + QStringLiteral("&entity=podcast&limit=5"),
                                         token);
    return answer ? collectionInSearchAnswer(*answer, slug) : std::nullopt;
}

std::optional<QJsonObject> ApplePodcastsResolver::decodeAnswer(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // Malformed or empty JSON leaves a null document, which is not an object either.
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<qint64> ApplePodcastsResolver::collectionInSearchAnswer(const QJsonObject& answer, const QString& slug)
{
    const auto results = resultsOf(answer);
    if (!results || results->isEmpty())
        return std::nullopt;
    // The slug is only lowercased, as it is already hyphenated; the names are brought to its form
    // instead.
    const QString key = slug.toLower();
    for (const QJsonValue& value : *results) {
        const QJsonObject result = value.toObject();
        const bool matches = [&] {
            for (const char* field : {"trackName", "collectionName"}) {
                const QJsonValue name = result.value(QLatin1StringView(field));
                if (name.isString() && normalize(name.toString()) == key)
                    return true;
            }
            return false;
        }();
        if (!matches)
            continue;
        // A matching result without a whole-number id is passed over, and later results still get
        // their chance.
        if (const auto id = integerOf(result.value(QLatin1StringView("collectionId"))))
            return id;
    }
    // Reached when no name matched, or no match had a usable id, so the collection returned may
    // carry a different name from the slug.
    return integerOf(results->first().toObject().value(QLatin1StringView("collectionId")));
}

std::optional<ApplePodcastsResolved> ApplePodcastsResolver::lookup(qint64 collectionID, std::stop_token token) const
{
    const auto answer = requestDirectory(
        QStringLiteral("/lookup"), QStringLiteral("id=%1&entity=podcast").arg(collectionID), token);
    return answer ? showInLookupAnswer(*answer, collectionID) : std::nullopt;
}

std::optional<ApplePodcastsResolved> ApplePodcastsResolver::showInLookupAnswer(const QJsonObject& answer,
                                                                               qint64 collectionID)
{
    const auto results = resultsOf(answer);
    if (!results || results->isEmpty())
        return std::nullopt;
    const QJsonObject first = results->first().toObject();
    const QJsonValue feed = first.value(QLatin1StringView("feedUrl"));
    const QUrl feedURL(feed.toString(), QUrl::StrictMode);
    // A feed that is not a string reads as an empty, invalid address. One without a scheme, such
    // as "feeds/show.xml", counts as relative and is refused too.
    if (!feed.isString() || !feedURL.isValid() || feedURL.isRelative())
        return std::nullopt;
    const QJsonValue name = first.value(QLatin1StringView("collectionName"));
    const QJsonValue artist = first.value(QLatin1StringView("artistName"));
    // The id is the one asked for, not one read from the answer. "Podcast" stands in only when the
    // name is missing or not a string; an empty name is kept.
    return ApplePodcastsResolved{collectionID, name.isString() ? name.toString() : QStringLiteral("Podcast"),
                                 artist.isString() ? std::optional(artist.toString()) : std::nullopt, feedURL};
}

} // namespace qm::MediaDownloader
