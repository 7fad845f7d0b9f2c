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
    static const QRegularExpression listPrefix(u"^(?:[-*+]\\s+|\\d+[.)]\\s+)"_qs,
                                               QRegularExpression::UseUnicodePropertiesOption);
    text.remove(listPrefix);
    const QString lower = text.toLower();
    if (lower == u"sources:" || lower == u"источники:")
        return {};
    static const QRegularExpression sentence(
        u"[^.!?…]+(?:[.!?…]+(?:\\s*\\[QM-CIT:[A-Za-z0-9_-]{1,96}\\])*(?=\\s|$)|$)"_qs,
        QRegularExpression::UseUnicodePropertiesOption);
    QStringList claims;
    QRegularExpressionMatchIterator matches = sentence.globalMatch(text);
    while (matches.hasNext()) {
        const QString candidate = matches.next().captured().trimmed();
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
