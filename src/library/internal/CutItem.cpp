// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/CutItem.h"

#include "library/internal/FoldedGrams.h"
#include "library/internal/ItemTokenCounts.h"
#include "library/internal/TermNumbers.h"

#include <span>

namespace qm::library {

namespace {

// `numberAll` gives each token's number, and the text to keep with it if
// any, to the term made for it: the item's distinct tokens at once.
template <typename NumberAll>
CutItem cutNumbered(const HistoryItem& item, const NumberAll& numberAll)
{
    // Kept by the thread from one item to the next, with their room; the
    // tokens are views of the counts' own units, which last until the next
    // item is counted.
    thread_local ItemTokenCounts counts;
    thread_local std::vector<QStringView> tokens;
    CutItem cut;
    cut.passages = countItemTokens(item.id, item.sourceName, item.text, counts);
    cut.terms.reserve(counts.termCount());
    tokens.clear();
    counts.eachInOrder([&](QStringView token, int titleCount, const std::vector<std::pair<int, int>>& passageCounts) {
        encodeCountsInto(cut.counts, passageCounts);
        cut.terms.push_back({-1, titleCount, cut.counts.size(), QString()});
        tokens.push_back(token);
    });
    numberAll(std::span<const QStringView>(tokens), cut.terms);
    cut.folded = foldedBytes(item.text);
    cut.runs = foldedRunsInAnyOrder(cut.folded);
    return cut;
}

} // namespace

CutItem cutItem(const HistoryItem& item, const QHash<QString, qint64>& knownTerms)
{
    return cutNumbered(item, [&](std::span<const QStringView> tokens, std::vector<CutTerm>& terms) {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            QString text = tokens[i].toString();
            terms[i].id = knownTerms.value(text, -1);
            if (terms[i].id < 0)
                terms[i].text = std::move(text);
        }
    });
}

CutItem cutItem(const HistoryItem& item, TermNumbers& numbers)
{
    return cutNumbered(item, [&](std::span<const QStringView> tokens, std::vector<CutTerm>& terms) {
        const std::vector<qint64> numbered = numbers.numberedAll(tokens);
        for (std::size_t i = 0; i < tokens.size(); ++i)
            terms[i].id = numbered[i];
    });
}

} // namespace qm::library
