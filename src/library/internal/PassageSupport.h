// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/IndexedLibraryPassages.h"
#include "library/LibraryIndex.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>
#include <vector>

namespace qm::library {

// Which scored passages hold a word that gives one of the query's
// significant terms (see queryTerms), as far as a search without a ranking
// by meaning needs to know before it reads their texts: a passage without
// one is never taken. A term of six characters stands for every longer word
// it begins, which may be thousands (reference numbers, names with digits);
// reading all their postings grows with the library, so past a limit only
// the query's own tokens' passages are known at first, and the search reads
// the others' texts in its walk, as it does for the passages it takes. Only
// once that walk has passed over many passages without a term are the
// postings of every such word read. Either way the same passages are taken.
class PassageSupport {
public:
    // How many words a term may stand for before their postings wait for
    // the walk, and how many passages without a term the walk reads before
    // those postings are read after all.
    static constexpr qsizetype wordsReadAtOnce = 64;
    static constexpr int passedOverBeforeReading = 256;

    // `scored`: the passages holding one of `queryTokens`, ascending. None
    // when the index cannot be read.
    static std::optional<PassageSupport> of(LibraryIndex& index, const IndexedLibraryPassages& searched,
        const QSet<QString>& terms, const QStringList& queryTokens, const std::vector<std::size_t>& scored,
        std::stop_token token);

    // Whether the passage may hold such a word: false only when it is known
    // to hold none.
    bool mayHold(std::size_t passage) const;
    // Whether the passage is known to hold such a word.
    bool holds(std::size_t passage) const;
    // The walk read a passage that holds none; false when the postings it
    // then reads cannot be read.
    bool passedOver(LibraryIndex& index, const IndexedLibraryPassages& searched, std::stop_token token);
    // Whether every passage that holds such a word is known.
    bool isComplete() const { return m_complete; }

private:
    PassageSupport(QSet<QString> terms, std::vector<std::size_t> holding, bool complete);
    bool readAll(LibraryIndex& index, const IndexedLibraryPassages& searched, std::stop_token token);

    QSet<QString> m_terms;
    std::vector<std::size_t> m_holding; // ascending
    bool m_complete;
    int m_passedOver = 0;
};

} // namespace qm::library
