// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HistoryStoreFixture.h"

#include "library/LiteralCandidates.h"
#include "library/view/LibraryLiteralMatching.h"

#include <memory>
#include <vector>

namespace qm::test {

// An outlined library with its index, and the snaps the literal matching is
// given: the outlined ones, which name their record files, and whole ones.
class LiteralCandidatesTest : public HistoryStoreFixture {
protected:
    QString indexFile = home + QStringLiteral("/cache/Quillmarsh/library-index.sqlite");
    LiteralCandidates candidates;

    // The stored items listed without their texts, with the index written.
    std::unique_ptr<HistoryStore> outlinedStoreWithIndex()
    {
        auto given = dependencies();
        given.indexFile = indexFile;
        given.bodiesKept = 0;
        auto store = loadedStore(given);
        store->waitForIndex();
        EXPECT_TRUE(store->indexIsCurrent());
        return store;
    }

    // The snaps of the listed items, which name their record files.
    std::vector<LibrarySearchSnap> outlinedSnaps(const HistoryStore& store) const
    {
        std::vector<LibrarySearchSnap> outlined;
        for (const HistoryItem& listed : store.items())
            outlined.push_back(LibrarySearchSnap::of(listed, directory));
        return outlined;
    }

    // The snaps of the stored items, with their texts.
    static std::vector<LibrarySearchSnap> wholeSnaps(const std::vector<HistoryItem>& corpus)
    {
        std::vector<LibrarySearchSnap> whole;
        for (const HistoryItem& talk : corpus)
            whole.push_back(LibrarySearchSnap::of(talk));
        return whole;
    }
};

} // namespace qm::test
