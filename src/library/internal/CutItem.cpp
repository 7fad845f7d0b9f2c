// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/CutItem.h"

#include "library/internal/FoldedGrams.h"
#include "library/internal/TermNumbers.h"

namespace qm::library {

namespace {

// `number` gives a token's number and whether its text is kept with it.
template <typename Number>
CutItem cutNumbered(const HistoryItem& item, const Number& number)
{
    CutItem cut;
    ItemPassages passages = itemPassages(item.id, item.sourceName, item.text);
    cut.passages = std::move(passages.passages);
    cut.terms.reserve(passages.terms.size());
    for (ItemTerm& term : passages.terms) {
        encodeCountsInto(cut.counts, term.passageCounts);
        const auto [id, keepText] = number(term.text);
        cut.terms.push_back({id, term.titleCount, cut.counts.size(), keepText ? std::move(term.text) : QString()});
    }
    cut.folded = foldedBytes(item.text);
    cut.runs = foldedRuns(cut.folded);
    return cut;
}

} // namespace

CutItem cutItem(const HistoryItem& item, const QHash<QString, qint64>& knownTerms)
{
    return cutNumbered(item, [&](const QString& text) {
        const qint64 id = knownTerms.value(text, -1);
        return std::pair{id, id < 0};
    });
}

CutItem cutItem(const HistoryItem& item, TermNumbers& numbers)
{
    return cutNumbered(item, [&](const QString& text) { return std::pair{numbers.numberOf(text), true}; });
}

} // namespace qm::library
