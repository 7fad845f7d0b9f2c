// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItemOutline.h"
#include "library/LibrarySearchInput.h"
#include "library/view/FoldedTitles.h"
#include "library/view/LibraryLiteralMatching.h"

#include <QHash>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace qm {

class HistoryStore;

// What the list's searches read of the listed items: the literal matching's
// snaps (with the outlines its snippets are made of), the ranked search's
// inputs, and the folded titles the list filters by until the matching of
// the texts arrives. Each is taken from the store's items on the main thread the first
// time a query needs it after a change of the library, and then shared, never
// changed, by the runs of every query until the next change: a pass over a
// hundred thousand items costs tens of milliseconds, which a query typed
// letter by letter would otherwise pay at every letter.
class LibraryQueryTexts {
public:
    struct Snaps {
        std::vector<LibrarySearchSnap> snaps;
        QHash<QUuid, HistoryItemOutline> outlines; // of the items listed without their text
    };

    explicit LibraryQueryTexts(const HistoryStore& store);

    // The library changed: what was taken is taken again when next needed.
    // The runs still holding the old ones keep them until they end.
    void forget();

    std::shared_ptr<const Snaps> snaps();
    std::shared_ptr<const std::vector<LibrarySearchInput>> inputs();
    // Keeps the items (of the store's) whose title or folder name holds
    // `query` literally: searched in the folded titles, or compared string by
    // string where their bytes cannot answer.
    void keepTitlesOrFoldersHolding(std::vector<const HistoryItem*>& items, const QString& query);

    // How many times the snaps, the inputs and the titles were taken from the items.
    int takes() const { return m_takes; }

private:
    const HistoryStore& m_store;
    std::shared_ptr<const Snaps> m_snaps;
    std::shared_ptr<const std::vector<LibrarySearchInput>> m_inputs;
    std::optional<FoldedTitles> m_titles;
    int m_takes = 0;
};

} // namespace qm
