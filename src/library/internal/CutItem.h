// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/internal/ItemPassages.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace qm::library {

class TermNumbers;

// One token of a cut item: its number in the index, or -1 and its text for
// a token the index did not know when the item was cut (with TermNumbers:
// its number alone, which TermNumbers::takeNew tells the index of), with its
// title's count and where its passages' counts (encodeCounts) end in the
// item's.
struct CutTerm {
    qint64 id = -1;
    int titleCount = 0;
    qsizetype countsEnd = 0;
    QString text;
};

// What the search keeps of one item: its passages and counts, and for the
// literal matching its folded text and that text's runs.
struct CutItem {
    std::vector<ItemPassage> passages;
    std::vector<CutTerm> terms; // ascending by text
    QByteArray counts;          // every term's counts, one after the other
    QByteArray folded;
    std::vector<quint64> runs; // distinct, in no particular order
};

// Cuts, counts and folds one item, numbering its tokens from `knownTerms`
// (the index's, by text); on any thread.
CutItem cutItem(const HistoryItem& item, const QHash<QString, qint64>& knownTerms);
// The same, numbering every token from `numbers`.
CutItem cutItem(const HistoryItem& item, TermNumbers& numbers);

} // namespace qm::library
