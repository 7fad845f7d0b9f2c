// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/LatinTokens.h"

#include "base/text/Graphemes.h"

namespace qm {
namespace {

// Hides Latin-letter words behind numbered placeholders and puts them back afterwards.
// latinLetterRuns finds the words, protectLatinTokens swaps them out, and restoreLatinTokens needs
// the same token list in the same order, because a placeholder holds nothing but its index.
char32_t firstScalar(QStringView character)
{
    if (character.isEmpty())
        return 0;
    const char16_t unit = character[0].unicode();
    if (QChar::isHighSurrogate(unit) && character.size() > 1)
        return QChar::surrogateToUcs4(unit, character[1].unicode());
    return unit;
}

bool isAsciiLetter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool continuesRun(char32_t c)
{
    // isNumber takes digits of other scripts as well. None of these extra characters can start a
    // run: "4GPT" gives "GPT".
    return isAsciiLetter(c) || QChar::isNumber(c) || c == U'-' || c == U'_' || c == U'.';
}

} // namespace

std::vector<std::pair<qsizetype, qsizetype>> latinLetterRuns(const QString& text, qsizetype minimumLength)
{
    const std::vector<qsizetype> bounds = graphemeBoundaries(text);
    const qsizetype count = qsizetype(bounds.size()) - 1;
    // `i` counts graphemes while `bounds` holds UTF-16 positions, which is what the returned
    // ranges use.
    auto characterAt = [&](qsizetype i) { return QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]); };
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    qsizetype i = 0;
    while (i < count) {
        if (!isAsciiLetter(firstScalar(characterAt(i)))) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        ++i;
        while (i < count && continuesRun(firstScalar(characterAt(i))))
            ++i;
        const QString run = text.mid(bounds[start], bounds[i] - bounds[start]).trimmed();
        if (graphemeCount(run) >= minimumLength)
            runs.emplace_back(bounds[start], bounds[i]);
    }
    return runs;
}

QString latinTokenPlaceholder(qsizetype index)
{
    return u"〘"_qs + QString::number(index) + u"〙"_qs;
}

ProtectedText protectLatinTokens(const QString& text)
{
    ProtectedText result;
    qsizetype cursor = 0;
    // For example, "用GPT-4翻译" becomes "用〘0〙翻译" with "GPT-4" as token 0.
    for (const auto& [from, to] : latinLetterRuns(text, 3)) {
        result.masked += QStringView(text).mid(cursor, from - cursor);
        result.tokens.append(text.mid(from, to - from));
        result.masked += latinTokenPlaceholder(result.tokens.size() - 1);
        cursor = to;
    }
    result.masked += QStringView(text).mid(cursor);
    return result;
}

QString restoreLatinTokens(QString text, const QStringList& tokens)
{
    for (qsizetype i = 0; i < tokens.size(); ++i)
        text.replace(latinTokenPlaceholder(i), tokens[i]);
    return text;
}

} // namespace qm
