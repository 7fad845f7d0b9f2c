// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryQuerySnaps.h"

#include <algorithm>

namespace qm {

// Holds one snapshot of the items' texts and answers from it where the items of given ids are. The
// inputs and the id lookup are made on first use, under a once flag each, so that concurrent
// callers wait for one result and then read it without a lock. The member order matters:
// m_hasOutlined is computed from m_snaps, which must be filled first.
LibraryQuerySnaps::LibraryQuerySnaps(std::vector<LibrarySearchSnap> snaps, FoldedTitles titles)
    : m_snaps(std::move(snaps))
    , m_titles(std::move(titles))
    , m_hasOutlined(std::any_of(m_snaps.begin(), m_snaps.end(),
          [](const LibrarySearchSnap& snap) { return !snap.recordDirectory.isEmpty(); }))
{
}

const std::vector<LibrarySearchInput>& LibraryQuerySnaps::inputs() const
{
    std::call_once(m_inputsMade, [this] {
        m_inputs.reserve(m_snaps.size());
        for (const LibrarySearchSnap& snap : m_snaps)
            m_inputs.push_back({snap.id, snap.text, snap.title, snap.recordDirectory});
    });
    return m_inputs;
}

std::optional<std::size_t> LibraryQuerySnaps::positionOf(const QUuid& id) const
{
    std::call_once(m_positionsMade, [this] {
        m_positions.reserve(qsizetype(m_snaps.size()));
        for (std::size_t i = 0; i < m_snaps.size(); ++i)
            m_positions.insert(m_snaps[i].id, i);
    });
    const auto found = m_positions.constFind(id);
    return found == m_positions.constEnd() ? std::nullopt : std::optional<std::size_t>(*found);
}

LibraryAnswerPlaces LibraryQuerySnaps::placesOf(const QSet<QUuid>& ids) const
{
    // The snaps' count goes along so that the list can turn down places taken from another number
    // of items.
    LibraryAnswerPlaces places{{}, m_snaps.size()};
    places.positions.reserve(std::size_t(ids.size()));
    for (std::size_t i = 0; i < m_snaps.size(); ++i) {
        if (ids.contains(m_snaps[i].id))
            places.positions.push_back(i);
    }
    return places;
}

// Keeps a ranking's order: ids at places 5, 2 give 5, 2, where the set overload gives 2, 5.
LibraryAnswerPlaces LibraryQuerySnaps::placesOf(const std::vector<QUuid>& ids) const
{
    LibraryAnswerPlaces places{{}, m_snaps.size()};
    places.positions.reserve(ids.size());
    for (const QUuid& id : ids) {
        if (const std::optional<std::size_t> position = positionOf(id))
            places.positions.push_back(*position);
    }
    return places;
}

} // namespace qm
