// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/FoldedTitles.h"
#include "library/view/LibraryQuerySnaps.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace qm {

class HistoryStore;
struct HistoryItem;

// What the list's searches read of the listed items: the snaps the literal
// matching and the ranked search share (LibraryQuerySnaps), and the folded
// titles the list filters by until the matching of the texts arrives. Both
// are taken from the store's items on the main thread, in one pass, the
// first time a query needs either after a change of the library, and then
// shared, never changed, by the runs of every query until the next change:
// a pass over a hundred thousand items costs tens of milliseconds, which a
// query typed letter by letter would otherwise pay at every letter.
class LibraryQueryTexts {
public:
    explicit LibraryQueryTexts(const HistoryStore& store);

    // The library changed: what was taken is taken again when next needed.
    // The runs still holding the old ones keep them until they end.
    void forget();

    std::shared_ptr<const LibraryQuerySnaps> snaps();
    // Whether `snaps` are those taken since the library last changed: the
    // items are then where the snaps name them.
    bool areCurrent(const std::shared_ptr<const LibraryQuerySnaps>& snaps) const { return snaps && snaps == m_snaps; }
    // Keeps the items (their places in the store's items) whose title or
    // folder name holds `query` literally: searched in the folded titles, or
    // compared string by string where their bytes cannot answer.
    void keepTitlesOrFoldersHolding(std::vector<std::size_t>& positions, const QString& query);

    // How many times the items' texts were taken.
    int takes() const { return m_takes; }

private:
    void take();

    const HistoryStore& m_store;
    std::shared_ptr<const LibraryQuerySnaps> m_snaps;
    std::optional<FoldedTitles> m_titles;
    int m_takes = 0;
};

} // namespace qm
