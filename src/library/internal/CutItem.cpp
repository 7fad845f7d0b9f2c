// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/CutItem.h"

#include "library/internal/FoldedGrams.h"
#include "library/internal/ItemTokenCounts.h"
#include "library/internal/TermNumbers.h"

namespace qm::library {

namespace {

// `number` gives a token's number and the text to keep with it, if any.
template <typename Number>
CutItem cutNumbered(const HistoryItem& item, const Number& number)
{
    // Kept by the thread from one item to the next, with its room.
    thread_local ItemTokenCounts counts;
    CutItem cut;
    cut.passages = countItemTokens(item.id, item.sourceName, item.text, counts);
    cut.terms.reserve(counts.termCount());
    counts.eachInOrder([&](QStringView token, int titleCount, const std::vector<std::pair<int, int>>& passageCounts) {
        encodeCountsInto(cut.counts, passageCounts);
        auto [id, text] = number(token);
        cut.terms.push_back({id, titleCount, cut.counts.size(), std::move(text)});
    });
    cut.folded = foldedBytes(item.text);
    cut.runs = foldedRunsInAnyOrder(cut.folded);
    return cut;
}

} // namespace

CutItem cutItem(const HistoryItem& item, const QHash<QString, qint64>& knownTerms)
{
    return cutNumbered(item, [&](QStringView token) {
        QString text = token.toString();
        const qint64 id = knownTerms.value(text, -1);
        return std::pair{id, id < 0 ? std::move(text) : QString()};
    });
}

CutItem cutItem(const HistoryItem& item, TermNumbers& numbers)
{
    return cutNumbered(item, [&](QStringView token) {
        TermNumbers::Numbered numbered = numbers.numbered(token);
        return std::pair{numbered.number, std::move(numbered.text)};
    });
}

} // namespace qm::library
