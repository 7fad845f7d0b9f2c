// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/NumberNormalizer.h"

#include "speech/internal/NumberWordRuns.h"
#include "speech/internal/NumberWordTables.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace qm {

namespace {

using Tables = NumberWordTables;

// Adds `value` to `sum`; false when the result would not fit.
bool addChecked(std::int64_t& sum, std::int64_t value)
{
    // The builtin stores the wrapped result in `sum` even when it overflows, so after a false the
    // sum is spoilt and the caller must drop it.
    return !__builtin_add_overflow(sum, value, &sum);
}

// total += max(current, 1) × scale; current = 0. False on overflow.
bool applyScale(std::int64_t& total, std::int64_t& current, std::int64_t scale)
{
    std::int64_t product = 0;
    // A scale word with nothing before it counts once: a bare "thousand" gives 1 × 1000. The sum
    // is tried only when the product fits.
    if (__builtin_mul_overflow(std::max<std::int64_t>(current, 1), scale, &product) || !addChecked(total, product))
        return false;
    // The next words start a new group: "two thousand five" leaves 2000 in `total`, then counts 5
    // from zero.
    current = 0;
    return true;
}

// What one word of a run does to its running value.
struct RunStep {
    enum class Action {
        add,     // current += value
        hundred, // current = max(current, 1) × 100
        scale,   // total += max(current, 1) × value; current = 0
    };
    Action action;
    std::int64_t value;
};

using RunStepOf = std::optional<RunStep> (*)(const QString& word);

std::optional<RunStep> englishStep(const QString& word)
{
    // The units lookup is the fallback of the tens lookup, and -1 is the fallback of both, so a
    // negative value means neither table holds the word. Testing for `>= 0` lets a word worth zero
    // through.
    if (const std::int64_t value = Tables::englishTens().value(word, Tables::englishUnits().value(word, -1)); value >= 0)
        return RunStep{RunStep::Action::add, value};
    // Tested before the scales, because it must multiply the open group and leave it open. "two
    // hundred thousand" runs 2, 200, then 200 × 1000 = 200000; closing the group at "hundred"
    // would give 200 + 1000 = 1200.
    if (word == u"hundred")
        return RunStep{RunStep::Action::hundred, 100};
    if (Tables::englishScales().contains(word))
        return RunStep{RunStep::Action::scale, Tables::englishScales().value(word)};
    return std::nullopt;
}

std::optional<RunStep> russianStep(const QString& word)
{
    // Three nested lookups, hundreds first, with -1 when none holds the word. Russian hundreds are
    // words of their own that carry their full value, so they are added like tens and units and no
    // `hundred` step is needed.
    const std::int64_t value = Tables::russianHundreds().value(
        word, Tables::russianTens().value(word, Tables::russianUnits().value(word, -1)));
    if (value >= 0)
        return RunStep{RunStep::Action::add, value};
    if (Tables::russianScales().contains(word))
        return RunStep{RunStep::Action::scale, Tables::russianScales().value(word)};
    return std::nullopt;
}

// The value of a run, or none when a word is unknown or the value would not
// fit in 64 bits (a long chain of "hundred", for one).
std::optional<std::int64_t> accumulate(const QStringList& words, RunStepOf stepOf)
{
    // `total` holds the groups already closed by a scale word, `current` the group still open.
    // "two million three hundred five thousand" closes 2000000, then counts 3, 300, 305 and closes
    // 305000, giving 2305000. An empty list would give 0; both callers turn it away first.
    std::int64_t total = 0;
    std::int64_t current = 0;
    for (const QString& word : words) {
        const std::optional<RunStep> step = stepOf(word);
        if (!step)
            return std::nullopt;
        bool fits = true;
        switch (step->action) {
        case RunStep::Action::add:
            fits = addChecked(current, step->value);
            break;
        case RunStep::Action::hundred:
            // The factor is worked out from the old `current` before the product is written over
            // it. A wrapped product is never used, as the check after the switch ends the run.
            fits = !__builtin_mul_overflow(std::max<std::int64_t>(current, 1), step->value, &current);
            break;
        case RunStep::Action::scale:
            fits = applyScale(total, current, step->value);
            break;
        }
        if (!fits)
            return std::nullopt;
    }
    // The last group has no scale word to close it, so it is added here; this sum can overflow
    // too. The addition runs before `total` is copied into the result.
    return addChecked(total, current) ? std::optional(total) : std::nullopt;
}

bool isEnglishWord(const QString& word)
{
    // Used by `englishValue` to turn away runs that name no number at all; one hit in the tables
    // is enough for a run to go on to `accumulate`.
    return Tables::englishUnits().contains(word) || Tables::englishTens().contains(word)
        || Tables::englishScales().contains(word);
}

bool isRussianWord(const QString& word)
{
    return Tables::russianUnits().contains(word) || Tables::russianTens().contains(word)
        || Tables::russianHundreds().contains(word) || Tables::russianScales().contains(word);
}

NumberWordKind englishKind(const QString& word)
{
    // The kind is what the run finder gets to know about a word; the value is worked out later by
    // `englishValue`. Scale words have no kind of their own and come back as `other`.
    if (Tables::englishUnits().contains(word))
        return NumberWordKind::unit;
    if (Tables::englishTens().contains(word))
        return NumberWordKind::tens;
    return Tables::englishScales().contains(word) ? NumberWordKind::other : NumberWordKind::none;
}

NumberWordKind russianKind(const QString& word)
{
    if (Tables::russianUnits().contains(word))
        return NumberWordKind::unit;
    if (Tables::russianTens().contains(word))
        return NumberWordKind::tens;
    // Hundreds share `other` with the scale words, although `russianStep` adds the former and
    // multiplies by the latter.
    return Tables::russianHundreds().contains(word) || Tables::russianScales().contains(word) ? NumberWordKind::other
                                                                                               : NumberWordKind::none;
}

const NumberWordPass& englishPass()
{
    // The two alternatives are opposites, so the matches cover the whole text without gaps:
    // "twenty-one!" splits into "twenty", "-", "one" and "!". Built on the first call and then
    // shared by all threads.
    static const NumberWordPass pass{QRegularExpression(u"[A-Za-z]+|[^A-Za-z]+"_qs), englishKind, true,
                                     NumberNormalizer::englishValue};
    return pass;
}

const NumberWordPass& russianPass()
{
    // Ё and ё are listed apart because they lie outside the ranges А-Я and а-я in Unicode; without
    // them a word spelt with ё would be cut in two.
    static const NumberWordPass pass{QRegularExpression(u"[А-Яа-яЁё]+|[^А-Яа-яЁё]+"_qs), russianKind, false,
                                     NumberNormalizer::russianValue};
    return pass;
}

struct UnitRule {
    QRegularExpression pattern;
    // `\1` stands for the digits caught by the pattern's first group, so each pattern must keep
    // the number there.
    QString replacement;
};

// Each unit word must end its word: "5 percents" and "5 рублями" are left as
// they are rather than becoming "5%s" and "5₽ми". Digits and spaces match in
// every script, as they do in the text the recognisers produce.
UnitRule unitRule(const QString& pattern, const QString& replacement)
{
    return {QRegularExpression(pattern + u"(?!\\p{L})"_qs,
                               QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption),
            replacement};
}

const std::array<UnitRule, 8>& unitRules()
{
    // Percent and rouble signs follow the digits, the other signs go before them: "20 рублей"
    // becomes "20₽", "20 dollars" becomes "$20". Spaces between number and unit are dropped.
    static const std::array<UnitRule, 8> rules{
        unitRule(u"(\\d+)\\s+(?:percent|per\\s*cent)"_qs, u"\\1%"_qs),
        unitRule(u"(\\d+)\\s+dollars?"_qs, u"$\\1"_qs),
        unitRule(u"(\\d+)\\s+euros?"_qs, u"€\\1"_qs),
        unitRule(u"(\\d+)\\s+pounds?(?:\\s+sterling)?"_qs, u"£\\1"_qs),
        unitRule(u"(\\d+)\\s+процент(?:ов|а)?"_qs, u"\\1%"_qs),
        unitRule(u"(\\d+)\\s+рубл(?:ей|я|ь)"_qs, u"\\1₽"_qs),
        unitRule(u"(\\d+)\\s+доллар(?:ов|а)?"_qs, u"$\\1"_qs),
        unitRule(u"(\\d+)\\s+евро"_qs, u"€\\1"_qs),
    };
    return rules;
}

} // namespace

QString NumberNormalizer::normalize(const QString& text)
{
    // The unit rules look for digits, so both word passes must come first: "twenty dollars"
    // becomes "20 dollars", then "$20".
    return rewriteUnits(replaceRussianNumberWords(replaceEnglishNumberWords(text)));
}

QString NumberNormalizer::replaceEnglishNumberWords(const QString& text)
{
    return rewriteNumberWordRuns(text, englishPass());
}

QString NumberNormalizer::replaceRussianNumberWords(const QString& text)
{
    return rewriteNumberWordRuns(text, russianPass());
}

QString NumberNormalizer::rewriteUnits(const QString& text)
{
    QString result = text;
    // Each rule works on the result of the one before it; text that no rule matches comes back
    // unchanged.
    for (const UnitRule& rule : unitRules())
        result.replace(rule.pattern, rule.replacement);
    return result;
}

std::optional<std::int64_t> NumberNormalizer::englishValue(const QStringList& words)
{
    QStringList numberWords = words;
    // "one hundred and five" must count as "one hundred five", 105; left in, "and" would be an
    // unknown word and void the run.
    numberWords.removeAll(u"and"_qs);
    if (std::none_of(numberWords.begin(), numberWords.end(), isEnglishWord))
        return std::nullopt;
    // Compared after "and" is gone, so "and one" is refused as well. A longer run such as "one
    // thousand" still has a value.
    if (numberWords == QStringList{u"one"_qs})
        return std::nullopt;
    return accumulate(numberWords, englishStep);
}

std::optional<std::int64_t> NumberNormalizer::russianValue(const QStringList& words)
{
    if (std::none_of(words.begin(), words.end(), isRussianWord))
        return std::nullopt;
    // Compares the value, not the spelling, so every form of "one" in the units table is held back
    // when it stands alone. The list cannot be empty here, since the test above returns for an
    // empty one.
    if (words.size() == 1 && Tables::russianUnits().value(words.front(), -1) == 1)
        return std::nullopt;
    return accumulate(words, russianStep);
}

} // namespace qm
