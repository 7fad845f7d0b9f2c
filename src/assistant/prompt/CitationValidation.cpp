// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/prompt/CitationValidation.h"

#include <QRegularExpression>

namespace qm::CitationValidation {
namespace {

const QRegularExpression& markerWithID()
{
    static const QRegularExpression pattern(u"\\[QM-CIT:([A-Za-z0-9_-]{1,96})\\]"_qs);
    return pattern;
}

const QRegularExpression& marker()
{
    static const QRegularExpression pattern(u"\\[QM-CIT:[A-Za-z0-9_-]{1,96}\\]"_qs);
    return pattern;
}

QString withoutMarkers(QString text)
{
    return text.remove(marker());
}

bool isNumeric(char32_t codePoint)
{
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Number_DecimalDigit || category == QChar::Number_Letter
           || category == QChar::Number_Other;
}

bool isLetter(char32_t codePoint)
{
    return QChar::isLetter(codePoint);
}

const QRegularExpression& listPrefix()
{
    static const QRegularExpression pattern(u"^(?:[-*+]\\s+|\\d+[.)]\\s+)"_qs,
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// A line (trimmed, list prefix removed) that is only the heading of a list of
// sources, in English or Russian, in any case.
bool isSourcesHeading(const QString& text)
{
    const QString lower = text.toLower();
    return lower == u"sources:" || lower == u"источники:";
}

bool isTerminator(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?' || c == u'…';
}

// The end of the markers (each with optional white space before it) that
// stand right after position `from`, or `from` when none does.
qsizetype afterMarkers(const QString& text, qsizetype from)
{
    static const QRegularExpression trailingMarkers(u"\\G(?:\\s*\\[QM-CIT:[A-Za-z0-9_-]{1,96}\\])+"_qs,
                                                    QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = trailingMarkers.match(text, from);
    return match.hasMatch() ? match.capturedEnd() : from;
}

// Whether a run of terminators, followed by what stands at `next`, ends a
// sentence. None ends one before anything but white space or the line's end,
// so that 4.5 and Report.pdf stay inside their sentence. A single full stop
// ends one only before an upper-case letter, so that "e.g. the" and "5 p.m.
// on" stay whole: the words before such a full stop are checked with the rest
// of their sentence instead of left out of every claim. Any other run ("!",
// "?", "…" or an ellipsis of full stops) ends one before any white space.
bool endsSentence(const QString& text, qsizetype next, bool singleFullStop)
{
    if (next >= text.size())
        return true;
    if (!text[next].isSpace())
        return false;
    if (!singleFullStop)
        return true;
    qsizetype letter = next;
    while (letter < text.size() && text[letter].isSpace())
        ++letter;
    if (letter >= text.size())
        return true;
    const char32_t codePoint = QStringView(text).mid(letter).toUcs4().value(0);
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Letter_Uppercase || category == QChar::Letter_Titlecase;
}

// The sentences of one line, in order, covering all of it: no text is left
// out of every sentence. Each keeps its terminators and the markers after them.
QStringList sentencesOf(const QString& text)
{
    QStringList sentences;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isTerminator(text[i])) {
            ++i;
            continue;
        }
        const qsizetype runStart = i;
        while (i < text.size() && isTerminator(text[i]))
            ++i;
        const bool singleFullStop = i - runStart == 1 && text[runStart] == u'.';
        const qsizetype end = afterMarkers(text, i);
        if (endsSentence(text, end, singleFullStop)) {
            sentences.append(text.mid(start, end - start));
            start = end;
        }
        i = end;
    }
    if (start < text.size())
        sentences.append(text.mid(start));
    return sentences;
}

const QSet<QString>& stopWords()
{
    static const QSet<QString> words{
        u"and"_qs, u"are"_qs,  u"but"_qs,  u"for"_qs,  u"from"_qs, u"has"_qs, u"have"_qs, u"into"_qs, u"not"_qs,
        u"that"_qs, u"the"_qs, u"this"_qs, u"was"_qs,  u"were"_qs, u"with"_qs, u"без"_qs,  u"был"_qs,  u"была"_qs,
        u"были"_qs, u"для"_qs, u"его"_qs,  u"или"_qs,  u"как"_qs,  u"она"_qs,  u"они"_qs,  u"это"_qs,  u"что"_qs,
        u"con"_qs,  u"del"_qs, u"los"_qs,  u"para"_qs, u"por"_qs,  u"que"_qs,  u"una"_qs};
    return words;
}

} // namespace

CitationValidationResult validateCitationMarkers(const QString& answer, const Allowlist& allowlist)
{
    CitationValidationResult result;
    std::vector<std::pair<qsizetype, qsizetype>> removals;
    QSet<QString> cited;
    QRegularExpressionMatchIterator matches = markerWithID().globalMatch(answer);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        ++result.markerCount;
        const QString id = match.captured(1);
        const auto entry = allowlist.find(id);
        if (entry != allowlist.end()) {
            if (!cited.contains(id)) {
                cited.insert(id);
                result.citations.push_back(entry->second);
            }
            continue;
        }
        if (!result.unknownIDs.contains(id))
            result.unknownIDs.append(id);
        removals.emplace_back(match.capturedStart(), match.capturedLength());
    }
    QString text = answer;
    for (auto it = removals.rbegin(); it != removals.rend(); ++it)
        text.remove(it->first, it->second);
    static const QRegularExpression spaceBeforePunctuation(u"[ \\t]+([,.;:!?])"_qs);
    text.replace(spaceBeforePunctuation, u"\\1"_qs);
    result.text = text.trimmed();
    for (const QString& claim : citationClaims(answer))
        if (!isClaimSupported(claim, allowlist))
            ++result.unsupportedClaimCount;
    return result;
}

QStringList citationClaims(const QString& answer)
{
    static const QRegularExpression lineBreak(u"\r\n|[\n\r\v\f\u0085\u2028\u2029]"_qs);
    // Every line counts, the sources listed under a "Sources:" heading too:
    // whatever an answer writes there is shown as verified with the rest.
    QStringList claims;
    for (const QString& line : answer.split(lineBreak, Qt::SkipEmptyParts))
        claims += citationClaimsOfLine(line);
    return claims;
}

QStringList citationClaimsOfLine(const QString& line)
{
    QString text = line.trimmed();
    if (text.isEmpty() || text.startsWith(u'#'))
        return {};
    text.remove(listPrefix());
    if (isSourcesHeading(text))
        return {};
    QStringList claims;
    for (const QString& sentence : sentencesOf(text)) {
        const QString candidate = sentence.trimmed();
        if (alphanumericsOnly(withoutMarkers(candidate)).toUcs4().size() >= 2)
            claims.append(candidate);
    }
    return claims;
}

bool isClaimSupported(const QString& claim, const Allowlist& allowlist)
{
    QStringList evidence;
    for (const auto& [id, citation] : allowlist)
        if (claim.contains(u"[QM-CIT:"_qs + id + u"]"_qs))
            evidence.append(citation.excerpt);
    if (evidence.isEmpty())
        return false;
    const QString bare = withoutMarkers(claim);
    const QString evidenceText = evidence.join(u'\n');
    const QSet<QString> claimNumbers = numericTokens(bare);
    if (!claimNumbers.isEmpty() && !numericTokens(evidenceText).contains(claimNumbers))
        return false;
    const QSet<QString> claimWords = contentWords(bare);
    if (claimWords.isEmpty())
        return false;
    const qsizetype shared = QSet<QString>(claimWords).intersect(contentWords(evidenceText)).size();
    return shared >= (claimWords.size() >= 8 ? 2 : 1);
}

QSet<QString> numericTokens(const QString& text)
{
    QSet<QString> tokens;
    QString current;
    bool hasNumber = false;
    const auto flush = [&] {
        if (hasNumber)
            tokens.insert(current);
        current.clear();
        hasNumber = false;
    };
    for (const char32_t codePoint : text.toLower().toUcs4()) {
        if (isNumeric(codePoint)) {
            hasNumber = true;
            current += QString::fromUcs4(&codePoint, 1);
        } else if (codePoint == U',' || codePoint == U'.') {
            current += QChar(codePoint);
        } else {
            flush();
        }
    }
    flush();
    return tokens;
}

QSet<QString> contentWords(const QString& text)
{
    QSet<QString> words;
    std::u32string run;
    bool allNumeric = true;
    const auto flush = [&] {
        if (!run.empty() && (run.size() > 2 || allNumeric)) {
            const std::u32string cut = run.substr(0, 6);
            const QString word = QString::fromUcs4(cut.data(), qsizetype(cut.size()));
            if (!stopWords().contains(word))
                words.insert(word);
        }
        run.clear();
        allNumeric = true;
    };
    for (const char32_t codePoint : text.toLower().toUcs4()) {
        if (isLetter(codePoint) || isNumeric(codePoint)) {
            run.push_back(codePoint);
            allNumeric = allNumeric && isNumeric(codePoint);
        } else {
            flush();
        }
    }
    flush();
    return words;
}

QString alphanumericsOnly(const QString& text)
{
    QString kept;
    for (const char32_t codePoint : text.toUcs4()) {
        const QChar::Category category = QChar::category(codePoint);
        const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
                          || category == QChar::Mark_Enclosing;
        if (QChar::isLetter(codePoint) || mark || isNumeric(codePoint))
            kept += QString::fromUcs4(&codePoint, 1);
    }
    return kept;
}

} // namespace qm::CitationValidation
