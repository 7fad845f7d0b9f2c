// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchRequestPlanner.h"

#include "base/text/Graphemes.h"
#include "research/ResearchText.h"
#include "research/statistics/ResearchPatternList.h"

namespace qm::ResearchRequestPlanner {

namespace {

// One line per request shape, in order of trial: four Russian, four English,
// two Spanish. The term is a quoted run or a bare word that apostrophes and
// hyphens may join to further words.
constexpr const char16_t* countPatternTexts[] = {
    uR"re((?:посчитай|подсчитай|сосчитай|посчитать|подсчитать)\s+(?:слово|фразу|словосочетание)\s+(?<term>"[^"\r\n]+"|«[^»\r\n]+»|“[^”\r\n]+”|‘[^’\r\n]+’|'[^'\r\n]+'|[\p{L}\p{M}\p{N}_]+(?:['’ʼ‐‑-][\p{L}\p{M}\p{N}_]+)*)(?:\s+во?\s+(?:(?:(?:всём|всем|этом|данном|выбранном|полном)\s+)?(?:тексте(?:\s+(?:(?:этой|данной)\s+)?(?:книги|документа))?|документе|источнике)|(?:(?:этой|данной|выбранной|всей)\s+)?книге|(?:(?:всех|этих|данных|выбранных)\s+)?(?:текстах|книгах|документах|источниках)))?)re",
    uR"re((?:сколько\s+раз\s+(?:упоминается|встречается|используется|повторяется)\s+(?:слово|фраза|словосочетание)\s+)(?<term>"[^"\r\n]+"|«[^»\r\n]+»|“[^”\r\n]+”|‘[^’\r\n]+’|'[^'\r\n]+'|[\p{L}\p{M}\p{N}_]+(?:['’ʼ‐‑-][\p{L}\p{M}\p{N}_]+)*)(?:\s+во?\s+(?:(?:(?:всём|всем|этом|данном|выбранном|полном)\s+)?(?:тексте(?:\s+(?:(?:этой|данной)\s+)?(?:книги|документа))?|документе|источнике)|(?:(?:этой|данной|выбранной|всей)\s+)?книге|(?:(?:всех|этих|данных|выбранных)\s+)?(?:текстах|книгах|документах|источниках)))?)re",
    uR"re((?:сколько\s+(?:вхождений|упоминаний)\s+(?:слова|фразы|словосочетания)\s+)(?<term>"[^"\r\n]+"|«[^»\r\n]+»|“[^”\r\n]+”|‘[^’\r\n]+’|'[^'\r\n]+'|[\p{L}\p{M}\p{N}_]+(?:['’ʼ‐‑-][\p{L}\p{M}\p{N}_]+)*)(?:\s+во?\s+(?:(?:(?:всём|всем|этом|данном|выбранном|полном)\s+)?(?:тексте(?:\s+(?:(?:этой|данной)\s+)?(?:книги|документа))?|документе|источнике)|(?:(?:этой|данной|выбранной|всей)\s+)?книге|(?:(?:всех|этих|данных|выбранных)\s+)?(?:текстах|книгах|документах|источниках)))?)re",
    uR"re((?:(?:посчитай|подсчитай|сосчитай|посчитать|подсчитать)\s+(?:количество\s+)?(?:вхождений|упоминаний)\s+(?:слова|фразы|словосочетания)\s+)(?<term>"[^"\r\n]+"|«[^»\r\n]+»|“[^”\r\n]+”|‘[^’\r\n]+’|'[^'\r\n]+'|[\p{L}\p{M}\p{N}_]+(?:['’ʼ‐‑-][\p{L}\p{M}\p{N}_]+)*)(?:\s+во?\s+(?:(?:(?:всём|всем|этом|данном|выбранном|полном)\s+)?(?:тексте(?:\s+(?:(?:этой|данной)\s+)?(?:книги|документа))?|документе|источнике)|(?:(?:этой|данной|выбранной|всей)\s+)?книге|(?:(?:всех|этих|данных|выбранных)\s+)?(?:текстах|книгах|документах|источниках)))?)re",
    uR"re(how\s+many\s+times\s+does\s+(?:the\s+)?(?:word|phrase)\s+(?<term>"[^"\r\n]+"|«[^»\r\n]+»|“[^”\r\n]+”|‘[^’\r\n]+’|'[^'\r\n]+'|[\p{L}\p{M}\p{N}_]+(?:['’ʼ‐‑-][\p{L}\p{M}\p{N}_]+)*)\s+(?:appear|occur)(?:\s+in\s+(?:(?:the|this|these|all|all the|the selected|selected)\s+)?(?:book|text|document|source|books|texts|documents|sources))?)re",
    uR"re(how\s+many\s+times\s+is\s+(?:the\s+)?(?:word|phrase)\s+(?<term>"[^"\r\n]+"|«[^»\r\n]+»|“[^”\r\n]+”|‘[^’\r\n]+’|'[^'\r\n]+'|[\p{L}\p{M}\p{N}_]+(?:['’ʼ‐‑-][\p{L}\p{M}\p{N}_]+)*)\s+(?:mentioned|used|repeated)(?:\s+in\s+(?:(?:the|this|these|all|all the|the selected|selected)\s+)?(?:book|text|document|source|books|texts|documents|sources))?)re",
    uR"re(count\s+(?:the\s+)?(?:occurrences|mentions)\s+of\s+(?:the\s+)?(?:word\s+|phrase\s+)?(?<term>"[^"\r\n]+"|«[^»\r\n]+»|“[^”\r\n]+”|‘[^’\r\n]+’|'[^'\r\n]+'|[\p{L}\p{M}\p{N}_]+(?:['’ʼ‐‑-][\p{L}\p{M}\p{N}_]+)*)(?:\s+in\s+(?:(?:the|this|these|all|all the|the selected|selected)\s+)?(?:book|text|document|source|books|texts|documents|sources))?)re",
    uR"re(count\s+(?:the\s+)?(?:word|phrase)\s+(?<term>"[^"\r\n]+"|«[^»\r\n]+»|“[^”\r\n]+”|‘[^’\r\n]+’|'[^'\r\n]+'|[\p{L}\p{M}\p{N}_]+(?:['’ʼ‐‑-][\p{L}\p{M}\p{N}_]+)*)(?:\s+in\s+(?:(?:the|this|these|all|all the|the selected|selected)\s+)?(?:book|text|document|source|books|texts|documents|sources))?)re",
    uR"re(cu[aá]ntas\s+veces\s+(?:aparece|se\s+menciona|se\s+repite)\s+la\s+(?:palabra|frase)\s+(?<term>"[^"\r\n]+"|«[^»\r\n]+»|“[^”\r\n]+”|‘[^’\r\n]+’|'[^'\r\n]+'|[\p{L}\p{M}\p{N}_]+(?:['’ʼ‐‑-][\p{L}\p{M}\p{N}_]+)*)(?:\s+en\s+(?:(?:el|la|los|las|este|esta|estos|estas|todos los|todas las)\s+)?(?:libro|texto|documento|fuente|libros|textos|documentos|fuentes))?)re",
    uR"re((?:cuenta|contar)\s+(?:las\s+)?(?:apariciones|menciones)\s+de\s+la\s+(?:palabra|frase)\s+(?<term>"[^"\r\n]+"|«[^»\r\n]+»|“[^”\r\n]+”|‘[^’\r\n]+’|'[^'\r\n]+'|[\p{L}\p{M}\p{N}_]+(?:['’ʼ‐‑-][\p{L}\p{M}\p{N}_]+)*)(?:\s+en\s+(?:(?:el|la|los|las|este|esta|estos|estas|todos los|todas las)\s+)?(?:libro|texto|documento|fuente|libros|textos|documentos|fuentes))?)re",
};

// Trailing spaces and one closing mark, then the very end of the text.
constexpr const char16_t* countPatternSuffix = uR"re(\s*[?.!]?\s*\z)re";

// A term written between a pair of quotes loses the pair.
QString withoutQuotes(const QString& term)
{
    // Both the front and the back character are read below, so an empty text has to leave here. A
    // lone straight quote must too: it is its own opening and closing mark, and one character
    // cannot be a pair.
    if (term.size() < 2)
        return term;
    // The opening marks all differ, so at most one pair can fit a term and the order of the list
    // does not matter.
    for (const QuotePair& pair : quotePairs()) {
        // Only the outermost pair goes, and both ends have to belong to the same style: «"peace"»
        // becomes "peace" with its straight quotes kept, and a text that opens with « but ends
        // with a straight quote stays whole.
        if (term.front() == pair.opening && term.back() == pair.closing)
            return term.mid(1, term.size() - 2);
    }
    return term;
}

} // namespace

// These pairs mirror the five quoted alternatives inside each count pattern. A style added to the
// patterns but not here would leave its marks in the captured term, and they would then be part of
// what is returned for counting.
const std::vector<QuotePair>& quotePairs()
{
    // The straight quotes open and close with the same character; the other three styles have
    // distinct marks.
    static const std::vector<QuotePair> pairs{{u'"', u'"'},       {u'\'', u'\''},       {u'\u00AB', u'\u00BB'},
                                              {u'\u201C', u'\u201D'}, {u'\u2018', u'\u2019'}};
    return pairs;
}

const std::vector<QRegularExpression>& countPatterns()
{
    // A function-local static is built on the first call, under the language's guard against
    // concurrent initialisation, so later requests reuse the compiled expressions. The list keeps
    // the order of the texts, which countTerm relies on when it lets the first match decide.
    static const std::vector<QRegularExpression> patterns = compiledPatternList(
        "count", QString::fromUtf16(requestPatternPrefix), countPatternTexts, QString::fromUtf16(countPatternSuffix));
    return patterns;
}

// None covers several cases alike: an empty or overlong request, a request of another shape, and a
// recognised shape whose term is unusable. For example, count the word "peace" in the book?
// captures "peace" with its quotes, drops the ending and the question mark, and returns peace.
std::optional<QString> countTerm(const QString& request)
{
    const QString trimmed = trimmedText(request);
    // The limit is in graphemes, so a letter with a combining mark counts once. The count is asked
    // for up to one past the limit: 4000 still passes, and 4001 is enough to know the request is
    // too long.
    if (trimmed.isEmpty() || graphemeCount(trimmed, maximumRequestCharacters + 1) > maximumRequestCharacters)
        return std::nullopt;
    for (const QRegularExpression& pattern : countPatterns()) {
        // The suffix ties the match to the end of the text, so further words spoil it: count the
        // word war and the word peace finds war, then meets "and", which no ending allows, and
        // fails. A request for two terms therefore never comes back as a count of its first one.
        const QRegularExpressionMatch match = pattern.match(trimmed);
        // A start of -1 is how Qt reports a named group that took no part in the match, and such a
        // match has no term to return.
        if (!match.hasMatch() || match.capturedStart(QStringLiteral("term")) < 0)
            continue;
        // The first matching shape decides: a term that is no word ends the search.
        const QString term = trimmedText(withoutQuotes(match.captured(QStringLiteral("term"))));
        // Quoted runs accept nearly any character and bare words accept underscores, so "!!!" and
        // ___ both fit the patterns without holding a letter or digit. Blanks inside the quotes
        // were trimmed just before, which is how a quoted run of spaces ends up empty here.
        if (term.isEmpty() || graphemeCount(term, maximumTermCharacters + 1) > maximumTermCharacters
            || !containsAlphanumerics(term))
            return std::nullopt;
        return term;
    }
    return std::nullopt;
}

} // namespace qm::ResearchRequestPlanner
