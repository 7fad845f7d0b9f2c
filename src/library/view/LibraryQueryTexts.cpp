// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryQueryTexts.h"

#include "library/HistoryStore.h"
#include "library/internal/FoldedGrams.h"

#include <chrono>

namespace qm {

namespace {

// How many items are taken between two looks at the clock.
constexpr std::size_t itemsPerLook = 512;

} // namespace

// Takes the store's items into a LibraryQuerySnaps over several calls of takeSome, then serves it
// until forget() or a change of the item count. Until a pass is finished, snaps() gives null and
// the title filter declines to answer. The finished object is shared and constant, so a holder
// keeps it alive after it is forgotten here.
LibraryQueryTexts::LibraryQueryTexts(const HistoryStore& store)
    : m_store(store)
{
}

void LibraryQueryTexts::forget()
{
    // A pass under way goes too, else it would finish with texts from before the change.
    m_taking.reset();
    m_snaps.reset();
}

bool LibraryQueryTexts::isTaken() const
{
    // Only the counts are compared: a change that leaves the count as it was must be told through
    // forget().
    return m_snaps && m_snaps->titles().itemCount() == m_store.items().size();
}

std::shared_ptr<const LibraryQuerySnaps> LibraryQueryTexts::snaps() const
{
    return isTaken() ? m_snaps : nullptr;
}

bool LibraryQueryTexts::keepTitlesOrFoldersHolding(std::vector<std::size_t>& positions, const QString& query) const
{
    // False leaves `positions` untouched, so the caller still has its full list.
    if (!isTaken())
        return false;
    // When the folded titles give no answer, each kept item's own title and folder are compared
    // instead.
    if (const auto held = m_snaps->titles().holding(query)) {
        std::erase_if(positions, [&held](std::size_t position) { return !(*held)[position]; });
        return true;
    }
    const QString composed = library::composedForMatching(query);
    const std::vector<HistoryItem>& items = m_store.items();
    std::erase_if(positions, [&](std::size_t position) {
        const HistoryItem& item = items[position];
        return !library::holdsComposed(item.sourceName, composed)
            && !(item.folderName && library::holdsComposed(*item.folderName, composed));
    });
    return true;
}

// One pass for both, a slice at a time: each title is read once, for its
// snap and its folding.
bool LibraryQueryTexts::takeSome(std::chrono::milliseconds budget)
{
    if (isTaken())
        return true;
    const std::vector<HistoryItem>& items = m_store.items();
    // An item count that differs from the one at the start of the pass begins it anew from the
    // first item.
    if (!m_taking || m_taking->itemCount != items.size()) {
        m_taking.emplace(Taking{items.size(), 0, {}, FoldedTitles(items.size())});
        m_taking->snaps.reserve(items.size());
    }
    Taking& taking = *m_taking;
    const QString& directory = m_store.directory();
    const auto started = std::chrono::steady_clock::now();
    while (taking.next < items.size()) {
        const std::size_t end = std::min(items.size(), taking.next + itemsPerLook);
        while (taking.next < end)
            takeOne(taking, items, directory);
        // The clock is read after a slice, so even a zero budget makes progress: 1200 items end
        // the calls at 512, 1024 and 1200, and the third returns true.
        if (taking.next < items.size() && std::chrono::steady_clock::now() - started >= budget)
            return false;
    }
    ++m_takes;
    m_snaps = std::make_shared<const LibraryQuerySnaps>(std::move(taking.snaps), std::move(taking.titles));
    m_taking.reset();
    return true;
}

void LibraryQueryTexts::takeOne(Taking& taking, const std::vector<HistoryItem>& items, const QString& directory) const
{
    const std::size_t i = taking.next++;
    if (i + FoldedTitles::textsAhead < items.size()) {
        const HistoryItem& ahead = items[i + FoldedTitles::textsAhead];
        __builtin_prefetch(ahead.sourceName.constData());
        if (ahead.folderName)
            __builtin_prefetch(ahead.folderName->constData());
        if (ahead.hasBody())
            __builtin_prefetch(ahead.text.constData());
    }
    const HistoryItem& item = items[i];
    const QString* folder = item.folderName ? &*item.folderName : nullptr;
    // An empty directory marks the text as at hand; otherwise the matching reads it from the
    // record file.
    taking.snaps.push_back(
        {item.id, item.text, item.sourceName, folder ? *folder : QString(), item.hasBody() ? QString() : directory});
    taking.titles.add(item.sourceName, folder);
}

} // namespace qm
