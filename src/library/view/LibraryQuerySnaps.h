// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibrarySearchInput.h"
#include "library/view/LibraryAnswerPlaces.h"
#include "library/view/FoldedTitles.h"
#include "library/view/LibraryLiteralMatching.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <mutex>
#include <optional>
#include <vector>

namespace qm {

// The listed items' searchable texts as the list's searches read them: one
// snap of every item, in the store's order, taken on the main thread with
// the folded titles of the same items (which the word matching searches in
// one buffer instead of a title at a time), and
// what the searches' workers make of them the first time one needs it (the
// ranked search's inputs, and where each item's snap is). Nothing changes
// once taken: the derived parts are made once, whichever worker asks first,
// so the runs of every query until the next change of the library share
// them and the main thread copies each item's texts once.
class LibraryQuerySnaps {
public:
    LibraryQuerySnaps(std::vector<LibrarySearchSnap> snaps, FoldedTitles titles);

    const std::vector<LibrarySearchSnap>& snaps() const { return m_snaps; }
    // The titles and folder names of the snaps' items, in the same order. Any thread.
    const FoldedTitles& titles() const { return m_titles; }
    // Whether some item is listed without its text.
    bool hasOutlined() const { return m_hasOutlined; }
    // The ranked search's inputs, in the snaps' order. Any thread.
    const std::vector<LibrarySearchInput>& inputs() const;
    // Where the snap of the item of `id` is (the item's place in the store
    // when the snaps were taken). Any thread.
    std::optional<std::size_t> positionOf(const QUuid& id) const;
    // The places of the snaps whose ids are among `ids`, in the snaps' order. Any thread.
    LibraryAnswerPlaces placesOf(const QSet<QUuid>& ids) const;
    // The places of the snaps of `ids`, in the order of `ids`; an id of no
    // snap has none. Any thread.
    LibraryAnswerPlaces placesOf(const std::vector<QUuid>& ids) const;

private:
    const std::vector<LibrarySearchSnap> m_snaps;
    const FoldedTitles m_titles;
    const bool m_hasOutlined;
    mutable std::once_flag m_inputsMade;
    mutable std::vector<LibrarySearchInput> m_inputs;
    mutable std::once_flag m_positionsMade;
    mutable QHash<QUuid, std::size_t> m_positions;
};

} // namespace qm
