// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace qm::library {

// The distinct runs of one folded text (foldedRuns), gathered as the text is
// walked: a text's runs are tens of thousands, most of them repeated, and
// sorting only the distinct ones costs a fraction of sorting them all. Each
// thread keeps one from one text to the next, with its room.
//
// The runs of five go to a table of open addressing, sized by the text
// rather than for every run (a long English text has a tenth as many
// distinct runs as runs, and a table for all of them missed in the cache at
// every text). The runs of three of a text whose bytes are all below 0x80,
// as English is, are marked in a map of one bit per such run instead (seven
// bits of each byte: 2^21 bits, 256 KiB): a probe of the table had been most
// of taking a text's runs, and a bit is tested and set at once.
class DistinctRuns {
public:
    // Forgets the text before, keeping the room: a text of `bytes` folded
    // bytes comes next, all of them below 0x80 when `ascii`.
    void reset(qsizetype bytes, bool ascii);
    // Adds a run of three (its 24 bits).
    void addThree(quint64 run)
    {
        if (m_ascii)
            addAsciiThree(run);
        else
            add(run);
    }
    // Adds a run of five (tagged, foldedRuns); false when the text held it
    // already, and with it the run of three it ends with.
    bool addFive(quint64 run) { return add(run); }
    // The distinct runs in the order they were met, in a list of their own.
    std::vector<quint64> found() const { return m_found; }

private:
    void addAsciiThree(quint64 run)
    {
        const std::size_t bit = asciiBitOf(run);
        quint64& word = m_asciiThrees[bit / 64];
        const quint64 mask = quint64(1) << (bit % 64);
        if (word & mask)
            return;
        word |= mask;
        m_found.push_back(run);
    }
    bool add(quint64 run)
    {
        std::size_t slot = slotOf(run);
        while (m_slots[slot] != empty) {
            if (m_slots[slot] == run)
                return false;
            slot = (slot + 1) & m_mask;
        }
        m_slots[slot] = run;
        m_found.push_back(run);
        // At most half full, so that a probe ends soon.
        if (++m_inTable * 2 > m_slots.size())
            grow();
        return true;
    }
    // The run's three bytes, seven bits each.
    static std::size_t asciiBitOf(quint64 run)
    {
        return std::size_t((run >> 2 & 0x1FC000) | (run >> 1 & 0x3F80) | (run & 0x7F));
    }
    // Fibonacci hashing spreads runs that differ in their low bytes only.
    std::size_t slotOf(quint64 run) const { return std::size_t((run * 0x9E3779B97F4A7C15ULL) >> 20) & m_mask; }
    void grow();
    void clearAsciiThrees();

    // No run has every bit set: the tagged ones use 41 bits.
    static constexpr quint64 empty = ~quint64(0);
    std::vector<quint64> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_inTable = 0;
    bool m_ascii = false;
    // Every bit clear between texts: the text before clears its own.
    std::vector<quint64> m_asciiThrees;
    std::vector<quint64> m_found;
};

} // namespace qm::library
