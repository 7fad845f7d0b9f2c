// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/FoldedTitles.h"
#include "library/view/LibraryQuerySnaps.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

class HistoryStore;
struct HistoryItem;

// What the list's searches read of the listed items: the snaps the literal
// matching and the ranked search share (LibraryQuerySnaps), and the folded
// titles the list filters by until the matching of the texts arrives. Both
// are taken from the store's items on the main thread, in one pass, once per
// change of the library, and then shared, never changed, by the runs of every
// query until the next change. The pass over a hundred thousand items costs
// tens of milliseconds, so it is taken a slice at a time (takeSome), each
// within a few milliseconds of the main thread, between which the event loop
// runs: a letter typed never waits for the whole pass.
class LibraryQueryTexts {
public:
    // The main thread's time one slice of the pass takes at most.
    static constexpr std::chrono::milliseconds sliceBudget{4};

    explicit LibraryQueryTexts(const HistoryStore& store);

    // The library changed: what was taken, or taken in part, is taken again
    // when next needed. The runs still holding the old snaps keep them until
    // they end.
    void forget();

    // Goes on taking the items' texts for at most `budget`; true once every
    // item's are taken. A store that changed its items without saying so
    // yet is taken again from its first item.
    bool takeSome(std::chrono::milliseconds budget = sliceBudget);
    bool isTaken() const;
    // Whether a pass is under way, some slices taken and some to come.
    bool isTaking() const { return m_taking.has_value(); }

    // The snaps, once every item's are taken; none until then.
    std::shared_ptr<const LibraryQuerySnaps> snaps() const;
    // Whether `snaps` are those taken since the library last changed: the
    // items are then where the snaps name them.
    bool areCurrent(const std::shared_ptr<const LibraryQuerySnaps>& snaps) const { return snaps && snaps == m_snaps; }
    // Keeps the items (their places in the store's items) whose title or
    // folder name holds `query` literally: searched in the folded titles, or
    // compared string by string where their bytes cannot answer. False, and
    // `positions` left as they are, while the titles are not yet taken.
    bool keepTitlesOrFoldersHolding(std::vector<std::size_t>& positions, const QString& query) const;

    // How many times every item's texts were taken.
    int takes() const { return m_takes; }

private:
    // The pass under way: what it took of the items before `next`.
    struct Taking {
        std::size_t itemCount = 0;
        std::size_t next = 0;
        std::vector<LibrarySearchSnap> snaps;
        FoldedTitles titles;
    };

    void takeOne(Taking& taking, const std::vector<HistoryItem>& items, const QString& directory) const;

    const HistoryStore& m_store;
    std::optional<Taking> m_taking;
    std::shared_ptr<const LibraryQuerySnaps> m_snaps; // with the folded titles
    int m_takes = 0;
};

} // namespace qm
