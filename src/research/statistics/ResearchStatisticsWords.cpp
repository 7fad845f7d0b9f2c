// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchStatistics.h"

#include "base/CancellationError.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

namespace qm::ResearchStatistics {

namespace {

// Sorts Unicode scalars into classes and counts words with them in a single pass over a text. A
// word is a run of core and mark scalars with at least one core, and a joiner stays inside it only
// between two word scalars. The pass tracks where the open word began and hands each finished one
// to a counter, which drops words outside the selected ranges or in the excluded set. Words must
// reach the counter in text order, because its range cursor only moves forward.
enum class ScalarClass : unsigned char { other, core, mark, joiner };

ScalarClass classify(char32_t scalar)
{
    // Joiners go first because U+02BC is a letter by its Unicode category and would otherwise be
    // classed as core.
    if (isJoinerScalar(scalar))
        return ScalarClass::joiner;
    const uint32_t mask = U_GET_GC_MASK(UChar32(scalar));
    if (mask & U_GC_M_MASK)
        return ScalarClass::mark;
    // The underscore is punctuation by category, so it has to be named to count as part of a word.
    if ((mask & (U_GC_L_MASK | U_GC_N_MASK)) || scalar == U'_')
        return ScalarClass::core;
    return ScalarClass::other;
}

// The classes of the Basic Multilingual Plane, looked up once: the word count
// visits every scalar of a text, and nearly all of them lie there.
const std::array<ScalarClass, 0x10000>& basicPlaneClasses()
{
    // A local static is initialized once even when several threads arrive together, and is only
    // read afterwards.
    static const std::array<ScalarClass, 0x10000> classes = [] {
        std::array<ScalarClass, 0x10000> out{};
        for (char32_t scalar = 0; scalar < 0x10000; ++scalar)
            out[scalar] = (scalar >= 0xD800 && scalar <= 0xDFFF) ? ScalarClass::other : classify(scalar);
        return out;
    }();
    return classes;
}

ScalarClass classOf(char32_t scalar, const std::array<ScalarClass, 0x10000>& table)
{
    return scalar < 0x10000 ? table[scalar] : classify(scalar);
}

bool isWordClass(ScalarClass c)
{
    return c == ScalarClass::core || c == ScalarClass::mark;
}

// The scalar at `offset` of a text of `size` code units and its length; an
// unpaired surrogate stands for itself (and is no word scalar).
char32_t scalarAt(const char16_t* units, qint64 size, qint64 offset, int& length)
{
    const char16_t unit = units[offset];
    if (QChar::isHighSurrogate(unit) && offset + 1 < size && QChar::isLowSurrogate(units[offset + 1])) {
        length = 2;
        return QChar::surrogateToUcs4(unit, units[offset + 1]);
    }
    length = 1;
    return unit;
}

// Counts the words that closing hands it.
class WordCounter {
public:
    WordCounter(const QString& text, const std::vector<Range>& ranges, const QSet<QString>& excludedKeys,
                bool caseSensitive)
        : m_text(text), m_ranges(ranges), m_excluded(excludedKeys), m_caseSensitive(caseSensitive)
    {
    }

    // Takes the half-open stretch [start, end). A word that crosses the edge of a range is not
    // counted: 8 to 12 is dropped when the range ends at 10.
    void close(qint64 start, qint64 end)
    {
        if (!isInSelectedRanges(start, end - start, m_ranges, m_cursor))
            return;
        // Without exclusions, the copying and normalizing of each word is skipped.
        if (!m_excluded.isEmpty()) {
            const QString word = m_text.mid(start, end - start);
            const QString key = (m_caseSensitive ? word : word.toLower()).normalized(QString::NormalizationForm_C);
            if (m_excluded.contains(key))
                return;
        }
        ++m_count;
    }

    qint64 count() const { return m_count; }

private:
    const QString& m_text;
    const std::vector<Range>& m_ranges;
    const QSet<QString>& m_excluded;
    bool m_caseSensitive;
    std::size_t m_cursor = 0;
    qint64 m_count = 0;
};

} // namespace

bool isJoinerScalar(char32_t scalar)
{
    return std::find(std::begin(wordJoiners), std::end(wordJoiners), scalar) != std::end(wordJoiners);
}

bool isMarkScalar(char32_t scalar)
{
    return (U_GET_GC_MASK(UChar32(scalar)) & U_GC_M_MASK) != 0;
}

bool isWordCoreScalar(char32_t scalar)
{
    return classify(scalar) == ScalarClass::core;
}

// Accepts "don't" and "well-known", but not "don'", which ends in a joiner, nor "new york",
// because of the space. The first scalar must be core, so a leading mark is refused.
bool isSingleWordForm(const QString& form)
{
    const QList<uint> scalars = form.toUcs4();
    if (scalars.isEmpty() || classify(scalars.front()) != ScalarClass::core || !isWordClass(classify(scalars.back())))
        return false;
    // The first and last scalars are checked above, so both neighbours exist for each index here.
    for (qsizetype i = 1; i + 1 < scalars.size(); ++i) {
        const ScalarClass c = classify(scalars[i]);
        if (c == ScalarClass::other)
            return false;
        if (c == ScalarClass::joiner
            && !(isWordClass(classify(scalars[i - 1])) && isWordClass(classify(scalars[i + 1]))))
            return false;
    }
    return true;
}

bool isInSelectedRanges(qint64 location, qint64 length, const std::vector<Range>& ranges, std::size_t& cursor)
{
    // Ranges that end at or before `location` are passed for good. With [0,5) and [10,20), asking
    // for 12 moves to the second range, and asking for 3 afterwards gives false. Hence callers
    // need ascending locations and a new cursor for each pass.
    while (cursor < ranges.size() && ranges[cursor].end() <= location)
        ++cursor;
    if (cursor == ranges.size())
        return false;
    const Range& range = ranges[cursor];
    return location >= range.location && location + length <= range.end();
}

qint64 totalWordCount(const QString& text, const std::vector<Range>& ranges, const QSet<QString>& excludedKeys,
                      bool caseSensitive, std::stop_token stop)
{
    const std::array<ScalarClass, 0x10000>& table = basicPlaneClasses();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qint64 size = text.size();
    WordCounter counter(text, ranges, excludedKeys, caseSensitive);
    qint64 start = -1; // where the open word begins, or -1 outside a word
    bool hasCore = false;
    qint64 scalarIndex = 0;
    const auto end = [&](qint64 at) {
        // A run made only of marks is dropped without being counted.
        if (hasCore)
            counter.close(start, at);
        start = -1;
        hasCore = false;
    };
    for (qint64 offset = 0; offset < size;) {
        // Polls on the first scalar and then on every 1024th, which keeps the check out of most
        // iterations.
        if ((scalarIndex++ & 1023) == 0)
            throwIfCancelled(stop);
        int length = 1;
        const ScalarClass c = classOf(scalarAt(units, size, offset, length), table);
        switch (c) {
        case ScalarClass::core:
            hasCore = true;
            [[fallthrough]];
        case ScalarClass::mark:
            if (start < 0)
                start = offset;
            break;
        case ScalarClass::joiner:
            // A joiner outside a word is skipped. In "a--b" the first hyphen is followed by
            // another, so "a" ends there; the second finds no open word, and "b" starts a new one.
            // In "it's" the word stays open.
            if (start >= 0) {
                int nextLength = 1;
                const qint64 next = offset + length;
                // A joiner belongs to the word only with a word scalar after it.
                if (next >= size || !isWordClass(classOf(scalarAt(units, size, next, nextLength), table)))
                    end(offset);
            }
            break;
        case ScalarClass::other:
            if (start >= 0)
                end(offset);
            break;
        }
        offset += length;
    }
    // A word that runs to the end of the text meets no scalar that would close it.
    if (start >= 0)
        end(size);
    throwIfCancelled(stop);
    return counter.count();
}

} // namespace qm::ResearchStatistics
