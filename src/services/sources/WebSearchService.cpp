// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/WebSearchService.h"

#include "base/CancellationError.h"
#include "base/Json.h"
#include "core/QuillmarshLog.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringDecoder>

#include <stdexcept>

namespace qm {

namespace {

// The most of an answer kept: a results page is a few hundred kilobytes.
constexpr qint64 maxAnswerBytes = 2 * 1024 * 1024;

const QByteArray browserUserAgent = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, "
                                    "like Gecko) Version/17.0 Safari/605.1.15";

// A provider's request failed; the text is the note's description.
class SearchFailure : public std::runtime_error {
public:
    // std::runtime_error keeps a narrow string, so the text travels as UTF-8 and description()
    // turns it back without loss.
    explicit SearchFailure(const QString& description) : std::runtime_error(description.toStdString()) {}
    QString description() const { return QString::fromStdString(what()); }
};

// Every character but the unreserved ones percent-encoded, a space as "%20".
QByteArray formValue(const QString& text)
{
    // An "&" or "=" typed by the user must not end the "q" item: "a b&c" becomes "a%20b%26c". The
    // same form serves Brave's URL query and DuckDuckGo's POST body.
    return QUrl::toPercentEncoding(text);
}

// The path replaces whatever path the origin has, and `query` must already be percent-encoded,
// since strict mode repairs nothing.
QUrl addressAt(const QUrl& origin, const QString& path, const QByteArray& query = {})
{
    QUrl url = origin;
    url.setPath(path);
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

// Sends the request and hands back the body of a 200 answer; any other status
// and any failure of the exchange is a SearchFailure.
QByteArray bodyOf(const HttpClient& http, HttpRequest request, std::chrono::milliseconds limit, std::stop_token token)
{
    // With both limits equal, a provider that stays silent for a while still has the whole limit
    // to answer.
    request.totalTimeout = limit;
    request.stallTimeout = limit;
    // No redirect guard: a redirect is the answer and counts as a failure.
    HttpResponse response;
    try {
        // Only HttpError is translated. A cancellation passes through here and through search(),
        // which catches SearchFailure alone, so a stopped search does not start the fallback.
        response = http.fetch(request, maxAnswerBytes, std::move(token));
    } catch (const HttpError& error) {
        throw SearchFailure(error.message());
    }
    if (response.status != 200)
        throw SearchFailure(QStringLiteral("HTTP %1").arg(response.status));
    // A body cut at the limit is refused as a whole: half a JSON document cannot be parsed, and
    // half a page would silently lose results.
    if (response.bodyTruncated)
        throw SearchFailure(QStringLiteral("the answer was larger than 2 MiB"));
    return response.body;
}

} // namespace

QJsonObject WebSearchService::SearchResult::toJson() const
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("snippet"), snippet}, {QStringLiteral("url"), url}};
}

// All three strings are required, so an object written by toJson() reads back as an equal result,
// and one lacking a member gives none.
std::optional<WebSearchService::SearchResult> WebSearchService::SearchResult::fromJson(const QJsonObject& object)
{
    const auto title = json::stringValue(object, QStringLiteral("title"));
    const auto snippet = json::stringValue(object, QStringLiteral("snippet"));
    const auto url = json::stringValue(object, QStringLiteral("url"));
    if (!title || !snippet || !url)
        return std::nullopt;
    return SearchResult{*title, *snippet, *url};
}

WebSearchService::WebSearchService(const HttpClient& http) : WebSearchService(http, Configuration()) {}

WebSearchService::WebSearchService(const HttpClient& http, Configuration configuration)
    : m_http(http), m_configuration(std::move(configuration))
{
    // Calling an empty std::function throws, so an unset reader is replaced by one that returns no
    // key; search() can then call it unchecked.
    if (!m_configuration.braveKey)
        m_configuration.braveKey = [] { return QString(); };
}

// Brave's answer is final even when it holds no results; only a SearchFailure moves on to
// DuckDuckGo. When both fail, the list is empty and the note carries both reasons, for example
// "via DuckDuckGo (Brave failed: HTTP 401) — search failed: HTTP 503".
WebSearchService::Outcome WebSearchService::search(const QString& query, int count, std::stop_token token) const
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A count of 0 still sends the request; the list is then empty but the note names the
    // provider.
    count = std::max(count, 0);
    Outcome outcome;
    // The key is read anew for each search, so a changed key takes effect with the next one.
    const QString key = m_configuration.braveKey();
    if (!key.isEmpty()) {
        try {
            // The token is copied rather than moved because the DuckDuckGo attempt below may still
            // need it.
            outcome.results = searchBrave(trimmed, key, count, token);
            outcome.note = QStringLiteral("via Brave Search");
            return outcome;
        } catch (const SearchFailure& failure) {
            QuillmarshLog::listen.error(QStringLiteral("WebSearch: Brave failed (") + failure.description()
                                        + QStringLiteral(") — falling back to DuckDuckGo"));
            outcome.note = QStringLiteral("via DuckDuckGo (Brave failed: ") + failure.description() + QLatin1Char(')');
        }
    } else {
        outcome.note = QStringLiteral("via DuckDuckGo");
    }
    try {
        outcome.results = searchDuckDuckGo(trimmed, count, token);
    } catch (const SearchFailure& failure) {
        QuillmarshLog::listen.error(QStringLiteral("WebSearch: DuckDuckGo failed: ") + failure.description());
        // Appended, not assigned, so that an earlier Brave failure stays visible in the note.
        outcome.note += QStringLiteral(" — search failed: ") + failure.description();
    }
    return outcome;
}

QList<WebSearchService::SearchResult> WebSearchService::searchBrave(const QString& query, const QString& key,
                                                                    int count, std::stop_token token) const
{
    HttpRequest request;
    request.url = addressAt(m_configuration.braveOrigin, QStringLiteral("/res/v1/web/search"),
                            "q=" + formValue(query) + "&count=" + QByteArray::number(count));
    request.headers.set("Accept", "application/json");
    request.headers.set("X-Subscription-Token", key.toUtf8());
    const QByteArray body = bodyOf(m_http, request, m_configuration.requestLimit, std::move(token));
    QJsonValue document;
    try {
        // An unparsable answer becomes a SearchFailure too, so it leads to the fallback just as a
        // bad status does.
        document = json::parse(body);
    } catch (const json::JsonError&) {
        throw SearchFailure(QStringLiteral("the answer was not JSON"));
    }
    // A missing or wrongly typed level turns into an empty object, so the chain needs no checks of
    // its own. It ends in a value that is no array, which counts as a search without results, not
    // as a failure.
    const QJsonValue results = document.toObject().value(QStringLiteral("web")).toObject().value(QStringLiteral("results"));
    QList<SearchResult> found;
    if (!results.isArray())
        return found;
    const QJsonArray list = results.toArray();
    // The limit applies to the entries looked at, not to those kept: with a count of 5 and one
    // entry lacking its URL, 4 results come back.
    for (qsizetype i = 0; i < list.size() && i < count; ++i)
        if (list.at(i).isObject())
            if (auto result = braveResult(list.at(i).toObject()))
                found.append(*result);
    return found;
}

QList<WebSearchService::SearchResult> WebSearchService::searchDuckDuckGo(const QString& query, int count,
                                                                         std::stop_token token) const
{
    HttpRequest request;
    request.url = addressAt(m_configuration.duckDuckGoOrigin, QStringLiteral("/html/"));
    request.method = "POST";
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
    request.headers.set("User-Agent", browserUserAgent);
    request.body = "q=" + formValue(query) + "&kl=wt-wt";
    const QByteArray body = bodyOf(m_http, request, m_configuration.requestLimit, std::move(token));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion happens when the decoder's result is assigned to the QString, so hasError()
    // means something only after this line. Being stateless, the decoder also reports a sequence
    // cut off at the end as an error.
    QString page = decoder(body);
    // A page that is not valid UTF-8 is treated as empty and yields no results rather than a
    // failure.
    if (decoder.hasError())
        page.clear();
    return parseDuckDuckGoResults(page, count);
}

// Title and URL are required, while a missing description only leaves the snippet empty. The texts
// are stripped of markup; the URL is kept as it came.
std::optional<WebSearchService::SearchResult> WebSearchService::braveResult(const QJsonObject& object)
{
    const auto title = json::stringValue(object, QStringLiteral("title"));
    const auto url = json::stringValue(object, QStringLiteral("url"));
    if (!title || !url)
        return std::nullopt;
    const QString description = json::stringValue(object, QStringLiteral("description")).value_or(QString());
    return SearchResult{plainText(*title), plainText(description), *url};
}

QList<WebSearchService::SearchResult> WebSearchService::parseDuckDuckGoResults(const QString& html, int count)
{
    // The link pattern expects the class before the href within the tag. Both patterns use a lazy
    // body that may span lines and stops at the first closing tag, so one match cannot swallow the
    // next result.
    static const QRegularExpression linkPattern(
        QStringLiteral(R"re(<a[^>]*class="result__a"[^>]*href="([^"]+)"[^>]*>([\s\S]*?)</a>)re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression snippetPattern(
        QStringLiteral(R"re(<a[^>]*class="result__snippet"[^>]*>([\s\S]*?)</a>)re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList snippets;
    for (auto it = snippetPattern.globalMatch(html); it.hasNext();)
        snippets.append(plainText(it.next().captured(1)));
    QList<SearchResult> results;
    for (auto it = linkPattern.globalMatch(html); it.hasNext() && results.size() < count;) {
        const QRegularExpressionMatch match = it.next();
        // Links and snippets are paired by position: the third link takes the third snippet, and
        // links beyond the last snippet get an empty one.
        const qsizetype index = results.size();
        results.append({plainText(match.captured(2)), index < snippets.size() ? snippets.at(index) : QString(),
                        resolveResultLink(match.captured(1))});
    }
    return results;
}

// The order of the steps matters. Scripts and styles go first, with their content, because
// removing only their tags would leave code in the text. Tags go before entities, so that an
// escaped "&lt;b&gt;" survives as the visible text "<b>". Spaces are collapsed last, since the
// earlier steps add some: "<b>Tom</b> &amp; Jerry" ends as "Tom & Jerry".
QString WebSearchService::plainText(const QString& markup)
{
    static const QRegularExpression scripts(QStringLiteral(R"(<(script|style)[\s\S]*?</\1>)"));
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    static const QRegularExpression spaces(QStringLiteral(R"(\s+)"));
    static const std::pair<const char16_t*, const char16_t*> entities[] = {
        {u"&nbsp;", u" "},   {u"&amp;", u"&"},    {u"&lt;", u"<"},     {u"&gt;", u">"},      {u"&quot;", u"\""},
        {u"&#39;", u"'"},    {u"&apos;", u"'"},   {u"&rsquo;", u"’"},  {u"&lsquo;", u"‘"},  {u"&ldquo;", u"“"},
        {u"&rdquo;", u"”"}, {u"&mdash;", u"—"}, {u"&ndash;", u"–"}, {u"&hellip;", u"…"},
    };
    QString text = markup;
    text.replace(scripts, QStringLiteral(" "));
    text.replace(tags, QStringLiteral(" "));
    for (const auto& [entity, replacement] : entities)
        text.replace(QString::fromUtf16(entity), QString::fromUtf16(replacement));
    text.replace(spaces, QStringLiteral(" "));
    return text.trimmed();
}

// Takes the target out of a redirect link's "uddg" item and hands the link back unchanged when
// that cannot be done. For "/l/?uddg=a%2520b&amp;x=1" the item's value decodes to "a%20b" and then
// to "a b".
QString WebSearchService::resolveResultLink(const QString& link)
{
    if (link.contains(QLatin1String("uddg="))) {
        QString unescaped = link;
        // The link comes from an HTML attribute; without this step, items after the first would
        // begin with "amp;" and not be recognised.
        unescaped.replace(QLatin1String("&amp;"), QLatin1String("&"));
        // Only there to make the link absolute for parsing; never contacted.
        const QUrl url(QStringLiteral("https://results.invalid") + unescaped, QUrl::StrictMode);
        if (!url.isValid())
            return link;
        // The query's items as written (still percent-encoded once).
        const QStringList items = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
        for (const QString& item : items) {
            // The check at the top also matches "uddg=" inside another item's name, so each item
            // is tested from its start.
            if (!item.startsWith(QLatin1String("uddg=")))
                continue;
            const QByteArray value = QByteArray::fromPercentEncoding(item.mid(5).toUtf8());
            if (value.isEmpty())
                return link;
            const QByteArray twice = QByteArray::fromPercentEncoding(value);
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = decoder(twice);
            // If the second decoding gives invalid UTF-8, the first one stands: "%25FF" becomes
            // "%FF", whose lone byte is not valid text, so "%FF" is returned.
            return decoder.hasError() ? QString::fromUtf8(value) : decoded;
        }
        return link;
    }
    // A link without a scheme gets https; any other link is returned as it is.
    if (link.startsWith(QLatin1String("//")))
        return QStringLiteral("https:") + link;
    return link;
}

} // namespace qm
