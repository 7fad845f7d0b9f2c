// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/ItemTokenCounts.h"
#include "library/internal/UnitsHash.h"

#include <algorithm>
#include <cstring>

namespace qm::library {

namespace {

// A token holds no unit 0, so a shorter text that begins another sorts
// first here as it does as a QString.
quint64 leadingUnits(QStringView text)
{
    quint64 key = 0;
    for (qsizetype i = 0; i < 4; ++i)
        key = key << 16 | (i < text.size() ? text[i].unicode() : 0u);
    return key;
}

} // namespace

void ItemTokenCounts::reset(qsizetype characters)
{
    // The room of an item far longer than most is not kept for the next.
    constexpr std::size_t mostPairsKept = std::size_t(1) << 18;
    if (m_pairs.capacity() > mostPairsKept) {
        *this = ItemTokenCounts();
    }
    m_units.clear();
    m_terms.clear();
    m_pairs.clear();
    // About as many distinct tokens as a text of that length holds in
    // English, at most half the slots full.
    const std::size_t expected = std::size_t(std::min<qsizetype>(characters / 16, 1 << 16) + 16);
    std::size_t size = 64;
    while (size < expected * 2)
        size *= 2;
    // A table a little larger than needed, as the item before left it, is
    // cleared rather than made again.
    if (m_slots.size() < size || m_slots.size() > 4 * size)
        m_slots.assign(size, -1);
    else
        std::fill(m_slots.begin(), m_slots.end(), -1);
    m_mask = m_slots.size() - 1;
}

int ItemTokenCounts::termOf(QStringView token)
{
    const quint32 hash = hashOfUnits(token);
    std::size_t slot = firstSlotOf(hash, m_mask);
    for (int at = m_slots[slot]; at >= 0; at = m_slots[slot]) {
        const Term& term = m_terms[std::size_t(at)];
        if (term.hash == hash && term.length == token.size()
            && std::memcmp(m_units.data() + term.unitsAt, token.utf16(), std::size_t(token.size()) * 2) == 0)
            return at;
        slot = (slot + 1) & m_mask;
    }
    return addTerm(token, hash, slot);
}

int ItemTokenCounts::addTerm(QStringView token, quint32 hash, std::size_t slot)
{
    Term term;
    term.unitsAt = qsizetype(m_units.size());
    term.length = int(token.size());
    term.hash = hash;
    term.leading = leadingUnits(token);
    m_units.insert(m_units.end(), token.utf16(), token.utf16() + token.size());
    const int at = int(m_terms.size());
    m_terms.push_back(term);
    m_slots[slot] = at;
    if (m_terms.size() * 2 > m_slots.size())
        grow();
    return at;
}

void ItemTokenCounts::grow()
{
    m_slots.assign(m_slots.size() * 2, -1);
    m_mask = m_slots.size() - 1;
    for (std::size_t at = 0; at < m_terms.size(); ++at) {
        std::size_t slot = firstSlotOf(m_terms[at].hash, m_mask);
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & m_mask;
        m_slots[slot] = int(at);
    }
}

void ItemTokenCounts::count(QStringView token, int passage)
{
    Term& term = m_terms[std::size_t(termOf(token))];
    if (passage < 0) {
        ++term.titleCount;
        return;
    }
    if (term.lastPair >= 0 && m_pairs[std::size_t(term.lastPair)].passage == passage) {
        ++m_pairs[std::size_t(term.lastPair)].count;
        return;
    }
    const int pair = int(m_pairs.size());
    m_pairs.push_back({passage, 1, -1});
    if (term.lastPair >= 0)
        m_pairs[std::size_t(term.lastPair)].next = pair;
    else
        term.firstPair = pair;
    term.lastPair = pair;
}

// The first four units tell most pairs apart without a call to compare the
// texts, which had been a tenth of cutting a long text; they are sorted
// beside each term's place, so that a comparison reads neither term.
void ItemTokenCounts::sortTerms()
{
    m_keyed.resize(m_terms.size());
    for (std::size_t i = 0; i < m_keyed.size(); ++i)
        m_keyed[i] = {m_terms[i].leading, int(i)};
    std::sort(m_keyed.begin(), m_keyed.end(), [this](const std::pair<quint64, int>& a, const std::pair<quint64, int>& b) {
        return a.first != b.first ? a.first < b.first
                                  : textOf(m_terms[std::size_t(a.second)]) < textOf(m_terms[std::size_t(b.second)]);
    });
    m_order.resize(m_keyed.size());
    for (std::size_t i = 0; i < m_keyed.size(); ++i)
        m_order[i] = m_keyed[i].second;
}

} // namespace qm::library
