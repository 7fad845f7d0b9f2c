// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/conversation/AnswerMarkdown.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace qm::AnswerMarkdown {
namespace {

// Code spans and links are set aside first, so nothing inside them is styled
// again; they stand in the text as numbered private-use marks meanwhile (the
// answer's own marks of that kind are dropped first).
constexpr char16_t spanMark = u'\uE000';

// Runs on the whole answer before any pattern does, so the tags added later are the only ones in
// the result. Double quotes are escaped too, which keeps an address inside its href attribute.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Swaps each match for a numbered mark and keeps its rendering in spans at that number. The number
// is the list's size before the append, so calls that share one list never reuse a number.
template<typename Render>
QString setAside(const QString& text, const QRegularExpression& pattern, QStringList& spans, Render render)
{
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += text.mid(copied, match.capturedStart() - copied);
        out += QChar(spanMark) + QString::number(spans.size()) + QChar(spanMark);
        spans.append(render(match));
        copied = match.capturedEnd();
    }
    return out + text.mid(copied);
}

// The text is already escaped, so the captured part goes between the tags as it is. A span must
// hold at least one character and end on its own line; a lone backtick stays as typed.
QString setAsideCodeSpans(const QString& text, QStringList& spans)
{
    static const QRegularExpression code(u"`([^`\\n]+)`"_qs);
    return setAside(text, code, spans, [](const QRegularExpressionMatch& match) {
        return u"<code>"_qs + match.captured(1) + u"</code>"_qs;
    });
}

// Puts the renderings back in one pass without looking into what it inserts, so a mark inside a
// rendering needs another call. An index beyond the list yields nothing.
QString restoreSpans(const QString& text, const QStringList& spans)
{
    static const QRegularExpression mark(u"\uE000(\\d+)\uE000"_qs);
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = mark.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += text.mid(copied, match.capturedStart() - copied);
        const qsizetype index = match.captured(1).toLongLong();
        out += index < spans.size() ? spans.at(index) : QString();
        copied = match.capturedEnd();
    }
    return out + text.mid(copied);
}

// Strong runs first; otherwise the single-mark patterns would meet its doubled marks. Marks must
// touch the words they enclose, so "2 * 3 * 4" stays plain, and underscores inside a word do not
// count, so "snake_case_name" keeps them. The Unicode option extends that word test to Cyrillic
// and accented letters.
QString styledEmphasis(QString text)
{
    static const QRegularExpression strongStars(u"\\*\\*(?=\\S)(.+?)(?<=\\S)\\*\\*"_qs);
    static const QRegularExpression strongUnderscores(u"(?<![\\w_])__(?=\\S)(.+?)(?<=\\S)__(?![\\w_])"_qs,
                                                      QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression emphasisStar(u"(?<!\\*)\\*(?=[^\\s*])([^*\\n]+?)(?<=[^\\s*])\\*(?!\\*)"_qs);
    static const QRegularExpression emphasisUnderscore(u"(?<![\\w_])_(?=[^\\s_])([^_\\n]+?)(?<=[^\\s_])_(?![\\w_])"_qs,
                                                       QRegularExpression::UseUnicodePropertiesOption);
    text.replace(strongStars, u"<b>\\1</b>"_qs);
    text.replace(strongUnderscores, u"<b>\\1</b>"_qs);
    text.replace(emphasisStar, u"<i>\\1</i>"_qs);
    text.replace(emphasisUnderscore, u"<i>\\1</i>"_qs);
    return text;
}

bool isWebAddress(const QString& escapedAddress)
{
    // Escaping turned each "&" of a query into "&amp;", so it is turned back for parsing only; the
    // caller still writes the escaped form.
    const QUrl url(QString(escapedAddress).replace(u"&amp;"_qs, u"&"_qs), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

// [text](address): the text, then the address; clickable only for http(s).
QString setAsideLinks(const QString& text, QStringList& spans)
{
    static const QRegularExpression link(u"\\[([^\\]\\n]+)\\]\\(([^)\\s]+)\\)"_qs);
    return setAside(text, link, spans, [](const QRegularExpressionMatch& match) {
        const QString address = match.captured(2);
        const QString shown = isWebAddress(address) ? u"<a href=\""_qs + address + u"\">"_qs + address + u"</a>"_qs
                                                    : address;
        // The link's text is styled here because the later emphasis pass sees only the mark. The
        // address is left unstyled, so its underscores survive.
        return styledEmphasis(match.captured(1)) + u" ("_qs + shown + u')';
    });
}

} // namespace

QString toStyledText(const QString& text)
{
    QStringList spans;
    QString styled = escaped(QString(text).remove(QChar(spanMark)));
    // Code goes before links, so link syntax inside backticks stays literal.
    styled = setAsideLinks(setAsideCodeSpans(styled, spans), spans);
    // A link's text may hold a code span: two passes restore both.
    styled = restoreSpans(restoreSpans(styledEmphasis(styled), spans), spans);
    // Runs of spaces and every line break are kept as typed.
    styled.replace(u"  "_qs, u" &nbsp;"_qs);
    // The pair goes first, or its "\r" would be left behind. Breaks are converted last because the
    // patterns above use "\n" to end a span.
    styled.replace(u"\r\n"_qs, u"<br>"_qs);
    styled.replace(u'\n', u"<br>"_qs);
    return styled;
}

} // namespace qm::AnswerMarkdown
