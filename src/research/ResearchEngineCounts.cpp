// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchEngine.h"

#include "research/ResearchCoding.h"
#include "research/ResearchText.h"

#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace qm::ResearchEngine {

namespace {

constexpr char32_t joiners[] = {U'\u0027', U'\u2019', U'\u02BC', U'\u002D', U'\u2010', U'\u2011'};

bool isWordAt(const std::optional<Scalar>& scalar)
{
    return scalar && isWordScalar(scalar->value);
}

qint64 matchesStandingAsWords(const QRegularExpression& expression, const QString& text);

} // namespace

std::optional<Scalar> scalarAt(const QString& text, qint64 offset)
{
    if (offset < 0 || offset >= text.size())
        return std::nullopt;
    const QChar unit = text.at(offset);
    if (unit.isHighSurrogate()) {
        if (offset + 1 < text.size() && text.at(offset + 1).isLowSurrogate())
            return Scalar{QChar::surrogateToUcs4(unit, text.at(offset + 1)), offset, 2};
        return std::nullopt;
    }
    if (unit.isLowSurrogate())
        return std::nullopt;
    return Scalar{unit.unicode(), offset, 1};
}

std::optional<Scalar> scalarBefore(const QString& text, qint64 offset)
{
    if (offset < 1 || offset > text.size())
        return std::nullopt;
    if (offset > 1 && text.at(offset - 1).isLowSurrogate())
        return scalarAt(text, offset - 2);
    return scalarAt(text, offset - 1);
}

bool isJoiner(char32_t scalar)
{
    return std::find(std::begin(joiners), std::end(joiners), scalar) != std::end(joiners);
}

bool isWordScalar(char32_t scalar)
{
    return !isJoiner(scalar) && (scalar == U'_' || isAlphanumericScalar(scalar));
}

bool isWholeWordRange(qint64 location, qint64 length, const QString& text)
{
    const qint64 end = location + length;
    if (isWordAt(scalarAt(text, location))) {
        const auto before = scalarBefore(text, location);
        if (isWordAt(before))
            return false;
        if (before && isJoiner(before->value) && isWordAt(scalarBefore(text, before->offset)))
            return false;
    }
    if (isWordAt(scalarBefore(text, end))) {
        const auto after = scalarAt(text, end);
        if (isWordAt(after))
            return false;
        if (after && isJoiner(after->value) && isWordAt(scalarAt(text, after->offset + after->length)))
            return false;
    }
    return true;
}

QRegularExpression literalFinder(const QString& term, bool caseSensitive)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression expression("(?=(" + QRegularExpression::escape(term) + "))", options);
    if (!expression.isValid())
        throw std::runtime_error(expression.errorString().toStdString());
    expression.optimize();
    return expression;
}

void forEachOccurrence(const QRegularExpression& finder, const QString& text,
                       const std::function<bool(qint64 start, qint64 length)>& visit)
{
    // The first search checks that the text is well-formed UTF-16 (one that is
    // not finds nothing); the later ones need not read the whole text again.
    QRegularExpression::MatchOptions options = QRegularExpression::NoMatchOption;
    for (qint64 from = 0; from <= text.size();) {
        const QRegularExpressionMatch match =
            finder.match(text, from, QRegularExpression::NormalMatch, options);
        if (!match.hasMatch())
            return;
        options = QRegularExpression::DontCheckSubjectStringMatchOption;
        const qint64 start = match.capturedStart(1);
        const qint64 at = match.capturedStart();
        if (start >= 0 && !visit(start, match.capturedLength(1)))
            return;
        // On past the character the occurrence starts with, never into a surrogate pair.
        from = at + ((at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate()) ? 2 : 1);
    }
}

namespace {

qint64 matchesStandingAsWords(const QRegularExpression& expression, const QString& text)
{
    qint64 count = 0;
    forEachOccurrence(expression, text, [&](qint64 start, qint64 length) {
        if (isWholeWordRange(start, length, text))
            ++count;
        return true;
    });
    return count;
}

} // namespace

qint64 wholeWordCount(const QString& trimmedTerm, const QString& text, bool caseSensitive)
{
    return matchesStandingAsWords(literalFinder(trimmedTerm, caseSensitive), text);
}

ResearchCountResult countResult(const QString& term, const std::vector<ResearchSource>& sources, bool caseSensitive)
{
    const QString trimmed = trimmedText(term);
    if (!containsAlphanumerics(trimmed))
        throw Failure(Failure::Case::emptyTerm);
    const QRegularExpression expression = literalFinder(trimmed, caseSensitive);
    ResearchCountResult result{QUuid::createUuid(), trimmed, caseSensitive, {}, researchcoding::currentDate()};
    QSet<QUuid> seen;
    for (const ResearchSource& source : sources) {
        if (seen.contains(source.id))
            continue;
        seen.insert(source.id);
        result.counts.push_back({source.id, matchesStandingAsWords(expression, source.text)});
    }
    return result;
}

} // namespace qm::ResearchEngine
