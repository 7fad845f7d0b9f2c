// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchCountIntentPatterns.h"

#include "research/ResearchText.h"
#include "research/statistics/ResearchPatternList.h"

namespace qm {

namespace {

// Two Russian, five English, two Spanish shapes of a counting request.
constexpr const char16_t* intentPatternTexts[] = {
    uR"re((?:посчитай|подсчитай|сосчитай|посчитать|подсчитать)\s+(?:(?:общее\s+)?(?:количество|число)\s+)?(?:слов\p{L}*|фраз\p{L}*|словосочетан\p{L}*|упоминан\p{L}*|вхожден\p{L}*|сколько\s+(?:раз|слов))\b)re",
    uR"re((?:(?:сравни|объясни)\s+)?сколько\s+(?:всего\s+)?(?:раз|слов|фраз|словосочетаний|упоминаний|вхождений)\b)re",
    uR"re(count\s+(?:(?:the|all|all the)\s+)?(?:words?|phrases?|occurrences|mentions)\b)re",
    uR"re(count\s+(?:the\s+)?(?:total\s+)?number\s+of\s+(?:words|phrases|occurrences|mentions)\b)re",
    uR"re(count\s+[^\r\n]*\breferences\b)re",
    uR"re((?:(?:compare|explain)\s+)?how\s+many\s+(?:times|words|phrases|occurrences|mentions)\b)re",
    uR"re(what(?:'s|\s+is)\s+(?:the\s+)?(?:total\s+)?word\s+count\b)re",
    uR"re(cu[aá]ntas\s+(?:veces|palabras|frases|apariciones|menciones)\b)re",
    uR"re((?:cuenta|contar)\s+(?:(?:las|la|el|los|todas las|todos los)\s+)?(?:palabras?|frases?|apariciones|menciones)\b)re",
};

} // namespace

// Decides whether a text begins as a request to count something. The patterns are compiled
// together on the first call and kept for the life of the process. isCountingRequest() trims the
// text and tries them in order until one matches.
const std::vector<QRegularExpression>& researchCountIntentPatterns()
{
    // A local static is initialised once even when threads race to it, so later calls get the same
    // vector.
    static const std::vector<QRegularExpression> patterns =
        compiledPatternList("count intent", QString::fromUtf16(requestPatternPrefix), intentPatternTexts, QString());
    return patterns;
}

bool isCountingRequest(const QString& text)
{
    const QString trimmed = trimmedText(text);
    for (const QRegularExpression& pattern : researchCountIntentPatterns()) {
        // One match is enough, so the order affects only speed. For "Please, how many words are
        // there?" the prefix takes "Please, " and the sixth pattern takes "how many words". "Tell
        // me how many words" fails, because the prefix is tied to the start of the text.
        if (pattern.match(trimmed).hasMatch())
            return true;
    }
    return false;
}

} // namespace qm
