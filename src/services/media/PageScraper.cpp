// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/PageScraper.h"

#include "services/media/MediaExtensions.h"

#include <QRegularExpression>

#include <algorithm>

namespace qm::MediaDownloader {
namespace {

// Pulls possible media addresses and a title out of raw page text by pattern matching. Several
// searches each add their finds to one list of candidates; relative paths are first joined to the
// bases found for the page. The list is then stripped of repeats, reordered by the hint and turned
// into URLs, so the order of the searches decides which address a caller meets first. Meta tags
// are walked by hand, and the other searches share the pattern options set here.
QRegularExpression compiled(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::UseUnicodePropertiesOption);
}

// Each "EXT" in the pattern becomes the list of extensions, so that text must not occur in a
// pattern for another purpose.
QString withExtensions(const char* pattern)
{
    return QString::fromLatin1(pattern).replace(QLatin1String("EXT"), extensionAlternation());
}

// Adds each text not yet present, keeping the first occurrence's place.
void appendDistinct(QStringList& list, const QStringList& additions)
{
    for (const QString& text : additions) {
        if (!list.contains(text))
            list.append(text);
    }
}

// The last content="…" of a meta tag that starts at `from`: where it starts
// and where its closing quote is. The value is one character or more and may
// run past the tag's end; the attribute itself lies before `tagEnd`.
struct ContentValue {
    // All three stay -1 when the tag has no usable value; callers test for that before cutting
    // text.
    qsizetype attribute = -1;
    qsizetype start = -1;
    qsizetype close = -1;
};

ContentValue lastContentValue(const QString& page, qsizetype from, qsizetype tagEnd)
{
    static const QString attribute = QStringLiteral("content=\"");
    ContentValue last;
    // The attribute holds no ">", so it is searched for within the tag only;
    // a value ends at the latest at the next attribute's own quote, so the
    // stretches searched for quotes never overlap: the walk is linear in the tag.
    const QStringView tag = QStringView(page).first(tagEnd);
    for (qsizetype at = tag.indexOf(attribute, from, Qt::CaseInsensitive); at >= 0;
         at = tag.indexOf(attribute, at + 1, Qt::CaseInsensitive)) {
        const qsizetype valueStart = at + attribute.size();
        const qsizetype close = page.indexOf(u'"', valueStart);
        // Without a further quote on the page there can be no later content attribute either,
        // since its own text includes one, so stopping loses nothing.
        if (close < 0)
            break;
        // An empty value does not replace an earlier one that had text.
        if (close > valueStart)
            last = {at, valueStart, close};
    }
    return last;
}

QStringList candidateTexts(const QString& page)
{
    // Repeats are left in, because scrapePage removes them after all the sources are joined.
    QStringList found;
    found += metaContents(page, {QStringLiteral("og:audio"), QStringLiteral("og:video"),
                                      QStringLiteral("twitter:player:stream")});
    // Covers tags that put the content attribute ahead of the name, which the walk in metaContents
    // does not accept.
    found += regexCaptures(QStringLiteral(R"re(content="([^"]+)"[^>]*(?:og:audio|og:video|twitter:player:stream))re"), page);
    // The whitespace required before src keeps attributes such as data-src from matching.
    found += regexCaptures(QStringLiteral(R"re(<(?:audio|source|video)[^>]*\ssrc="([^"]+)")re"), page);
    found += regexMatches(withExtensions(R"re(https?://[^\s"'<>()]+?\.(?:EXT)(?:\?[^\s"'<>()]*)?)re"), page);
    return found;
}

QStringList relativePaths(const QString& page)
{
    QStringList paths;
    // Paths through a "storage/" folder are taken even without quotes around them; the second
    // search needs the path to fill a whole quoted string.
    appendDistinct(paths, regexMatches(withExtensions(R"re([\w./-]*storage/[\w./-]+?\.(?:EXT))re"), page));
    appendDistinct(paths, regexCaptures(withExtensions(R"re("((?:[\w./-]+/)?[\w-]+\.(?:EXT))")re"), page));
    return paths;
}

QStringList bases(const QString& page, const QUrl& pageUrl)
{
    QStringList bases;
    // The page's origin keeps its port: a path on a page of a site served on
    // another port than its scheme's lies on that port too.
    if (!pageUrl.scheme().isEmpty() && !pageUrl.host().isEmpty()) {
        QUrl origin;
        origin.setScheme(pageUrl.scheme());
        origin.setHost(pageUrl.host());
        // QUrl gives -1 when the address names no port, and setting that leaves the port out; a
        // page on port 8443 gets a base ending in ":8443".
        origin.setPort(pageUrl.port());
        bases.append(origin.toString(QUrl::FullyEncoded));
    }
    QStringList hosts;
    // Only hosts that begin with one of these words count. Their base is always https, even where
    // the page names them with http.
    appendDistinct(hosts, regexCaptures(QStringLiteral(R"re(https?://((?:cdn|media|static|storage|assets)[a-z0-9.-]*\.[a-z0-9.-]+))re"), page));
    for (const QString& host : hosts)
        bases.append(QStringLiteral("https://") + host);
    return bases;
}

QStringList hintFirst(const QStringList& candidates, const std::optional<QString>& hint)
{
    if (!hint || hint->isEmpty())
        return candidates;
    QStringList matching;
    QStringList others;
    // The query is ignored for the comparison, so "clip.mp4?t=1" matches the hint "clip.mp4".
    // Letter case counts, and both groups keep their order.
    for (const QString& candidate : candidates)
        (candidate.section(u'?', 0, 0).endsWith(*hint) ? matching : others).append(candidate);
    return matching + others;
}

QString replaceEntities(QString title)
{
    static const std::pair<const char*, const char*> entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
        {"&#39;", "'"}, {"&#x27;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "},
    };
    // Entities outside this table stay in the title as written.
    for (const auto& [entity, character] : entities)
        title.replace(QLatin1String(entity), QLatin1String(character));
    return title;
}

} // namespace

const QString& extensionAlternation()
{
    static const QString alternation = sortedMediaExtensions().join(u'|');
    return alternation;
}

QStringList regexCaptures(const QString& pattern, const QString& text)
{
    const QRegularExpression expression = compiled(pattern);
    QStringList captures;
    if (!expression.isValid())
        return captures;
    for (auto it = expression.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The start is -1 when group 1 took no part in the match; such a match is skipped and not
        // added as an empty text.
        if (match.capturedStart(1) >= 0)
            captures.append(match.captured(1));
    }
    return captures;
}

QStringList regexMatches(const QString& pattern, const QString& text)
{
    const QRegularExpression expression = compiled(pattern);
    QStringList matches;
    if (!expression.isValid())
        return matches;
    for (auto it = expression.globalMatch(text); it.hasNext();)
        matches.append(it.next().captured(0));
    return matches;
}

QStringList metaContents(const QString& page, const QStringList& names)
{
    static const QString opening = QStringLiteral("<meta");
    QStringList contents;
    qsizetype position = 0;
    while (position < page.size()) {
        const qsizetype tag = page.indexOf(opening, position, Qt::CaseInsensitive);
        if (tag < 0)
            break;
        const qsizetype attributes = tag + opening.size();
        qsizetype tagEnd = page.indexOf(u'>', attributes);
        // An unclosed tag is taken to run to the end of the page.
        if (tagEnd < 0)
            tagEnd = page.size();
        const ContentValue value = lastContentValue(page, attributes + 1, tagEnd);
        // A name starts at least one character after "<meta" and ends at
        // least one before the content attribute.
        const qsizetype namesEnd = value.attribute - 1;
        // With the tag at 0 and its content attribute at 22, attributes is 5 and namesEnd 21, so
        // the view holds the 15 characters from 6 to 20. Without a value the length comes out
        // negative, which mid would not treat as empty, hence the lower bound of 0.
        const QStringView before = QStringView(page).mid(attributes + 1, std::max<qsizetype>(namesEnd - attributes - 1, 0));
        const bool named = value.start >= 0 && std::any_of(names.begin(), names.end(), [&](const QString& name) {
            return before.contains(name, Qt::CaseInsensitive);
        });
        if (!named) {
            // tagEnd lies beyond the start of this tag, so the walk always moves forward.
            position = tagEnd;
            continue;
        }
        contents.append(page.mid(value.start, value.close - value.start));
        // Goes on after the closing quote, which may lie past the tag's end, so a tag written
        // inside the value is not read as a new one.
        position = value.close + 1;
    }
    return contents;
}

QList<QUrl> scrapePage(const QString& page, const QUrl& pageUrl, const std::optional<QString>& hint)
{
    QStringList candidates = candidateTexts(page);
    const QStringList origins = bases(page, pageUrl);
    for (QString path : relativePaths(page)) {
        if (path.startsWith(QLatin1String("http"))) {
            candidates.append(path);
            continue;
        }
        // Drops the leading slash because the join below adds one: "/a/b.mp3" must not end up with
        // two.
        if (path.startsWith(u'/'))
            path.remove(0, 1);
        // Every path is tried on every base, so 2 paths and 3 bases add 6 candidates. Without a
        // base a relative path adds none.
        for (const QString& base : origins)
            candidates.append(base + u'/' + path);
    }
    QStringList distinct;
    appendDistinct(distinct, candidates);
    QList<QUrl> urls;
    for (const QString& text : hintFirst(distinct, hint)) {
        // Strict parsing rejects malformed text instead of repairing it, and such candidates are
        // left out.
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid())
            urls.append(url);
    }
    return urls;
}

std::optional<QString> pageTitle(const QString& page)
{
    // The quotes are part of the searched name, so a longer property that merely starts with
    // og:title does not match.
    QStringList found = metaContents(page, {QStringLiteral("property=\"og:title\"")});
    if (found.isEmpty())
        found = regexCaptures(QStringLiteral(R"re(content="([^"]+)"[^>]*property="og:title")re"), page);
    if (found.isEmpty())
        found = regexCaptures(QStringLiteral(R"re(<title[^>]*>([^<]+)</title>)re"), page);
    if (found.isEmpty())
        return std::nullopt;
    // Entities go first, so that a separator spaced with non-breaking space entities is still
    // recognised below.
    QString title = replaceEntities(found.first());
    // Each separator cuts what the previous one left: "Part 5 | Show — Site" becomes "Part 5 |
    // Show", then "Part 5". The spaces are required, so "A|B" stays whole.
    for (const QString& separator : {QStringLiteral(" — "), QStringLiteral(" – "), QStringLiteral(" | "), QStringLiteral(" · ")}) {
        const qsizetype at = title.indexOf(separator);
        if (at >= 0)
            title.truncate(at);
    }
    title = title.trimmed();
    // A title that starts with a separator is cut down to nothing and counts as missing.
    if (title.isEmpty())
        return std::nullopt;
    return title;
}

} // namespace qm::MediaDownloader
