// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/DistinctRuns.h"

#include <algorithm>

namespace qm::library {

namespace {

// A run of five carries this tag (foldedRuns); a run of three has none.
constexpr quint64 fiveTag = quint64(1) << 40;
constexpr std::size_t asciiThreeWords = (std::size_t(1) << 21) / 64;
// A shorter text (a query's needle) has too few runs for the map to be worth
// its room, and keeps them in the table.
constexpr qsizetype fewestForMap = 512;

} // namespace

void DistinctRuns::reset(qsizetype bytes, bool ascii)
{
    clearAsciiThrees();
    m_found.clear();
    m_ascii = ascii && bytes >= fewestForMap;
    if (m_ascii && m_asciiThrees.empty())
        m_asciiThrees.assign(asciiThreeWords, 0);
    // With the map, the table holds the runs of five alone, at most one
    // for every byte but the first four of each word.
    const std::size_t wanted = m_ascii ? std::size_t(bytes) / 2 : std::size_t(bytes);
    std::size_t size = 1024;
    while (size < wanted && size < (std::size_t(1) << 16))
        size *= 2;
    // A table a little larger than needed, as the text before left it, is
    // cleared rather than made again.
    if (m_slots.size() < size || m_slots.size() > 4 * size)
        m_slots.assign(size, empty);
    else
        std::fill(m_slots.begin(), m_slots.end(), empty);
    m_mask = m_slots.size() - 1;
    m_inTable = 0;
}

// Only the bits the text set, which its list of runs names: the map is far
// larger than a text's runs.
void DistinctRuns::clearAsciiThrees()
{
    if (!m_ascii)
        return;
    for (const quint64 run : m_found) {
        if (run & fiveTag)
            continue;
        m_asciiThrees[asciiBitOf(run) / 64] = 0;
    }
}

void DistinctRuns::grow()
{
    m_slots.assign(m_slots.size() * 2, empty);
    m_mask = m_slots.size() - 1;
    for (const quint64 run : m_found) {
        // The runs of three of an ASCII text are in the map, not the table.
        if (m_ascii && !(run & fiveTag))
            continue;
        std::size_t slot = slotOf(run);
        while (m_slots[slot] != empty)
            slot = (slot + 1) & m_mask;
        m_slots[slot] = run;
    }
}

} // namespace qm::library
