// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace qm::library {

// The tokens of one item as it is cut, each kept once in the order met, with
// its counts gathered as the passages are walked. Everything sits in flat
// tables that keep their room from one item to the next (reset()), so that
// a thread cutting thousands of texts allocates almost nothing per token:
// the table of distinct tokens is probed by a hash of the units, their units
// are kept one after the other, and each token's (passage, occurrences) are
// a chain through one list of pairs, not a list of its own.
class ItemTokenCounts {
public:
    // Forgets the item before, keeping the room; `characters` of text is
    // about how many distinct tokens to expect.
    void reset(qsizetype characters);
    // Counts the token in the title (passage -1) or in passage `passage`;
    // passages come in ascending order, the title first.
    void count(QStringView token, int passage);
    // How many distinct tokens were counted.
    std::size_t termCount() const { return m_terms.size(); }

    // The tokens counted, ascending by text as QString compares them: for
    // each, its text, its title's count and its passages' counts as
    // (passage number, occurrences) in passage order, in a list reused from
    // one token to the next.
    template <typename Each>
    void eachInOrder(Each&& each)
    {
        sortTerms();
        std::vector<std::pair<int, int>>& counts = m_counts;
        for (const int at : m_order) {
            const Term& term = m_terms[std::size_t(at)];
            counts.clear();
            for (int pair = term.firstPair; pair >= 0; pair = m_pairs[std::size_t(pair)].next)
                counts.emplace_back(m_pairs[std::size_t(pair)].passage, m_pairs[std::size_t(pair)].count);
            each(textOf(term), term.titleCount, counts);
        }
    }

private:
    struct Term {
        qsizetype unitsAt = 0;
        int length = 0;
        quint32 hash = 0;
        int titleCount = 0;
        int firstPair = -1;
        int lastPair = -1;
        quint64 leading = 0; // the first four units, the first the highest
    };
    struct Pair {
        int passage = 0;
        int count = 0;
        int next = -1;
    };

    QStringView textOf(const Term& term) const
    {
        return QStringView(m_units.data() + term.unitsAt, term.length);
    }
    int termOf(QStringView token);
    int addTerm(QStringView token, quint32 hash, std::size_t slot);
    void grow();
    void sortTerms();

    std::vector<char16_t> m_units;
    std::vector<Term> m_terms;
    std::vector<Pair> m_pairs;
    std::vector<int> m_slots; // -1: empty, else a place in m_terms
    std::size_t m_mask = 0;
    std::vector<int> m_order;
    std::vector<std::pair<quint64, int>> m_keyed; // (leading units, term) while sorting
    std::vector<std::pair<int, int>> m_counts;
};

} // namespace qm::library
