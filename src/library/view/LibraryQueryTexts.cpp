// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryQueryTexts.h"

#include "library/HistoryStore.h"
#include "library/internal/FoldedGrams.h"

namespace qm {

LibraryQueryTexts::LibraryQueryTexts(const HistoryStore& store)
    : m_store(store)
{
}

void LibraryQueryTexts::forget()
{
    m_snaps.reset();
    m_inputs.reset();
    m_titles.reset();
}

void LibraryQueryTexts::keepTitlesOrFoldersHolding(std::vector<const HistoryItem*>& items, const QString& query)
{
    // A store that changed its items without saying so yet is folded again.
    if (!m_titles || m_titles->itemCount() != m_store.items().size()) {
        m_titles.emplace(m_store.items());
        ++m_takes;
    }
    if (const auto held = m_titles->holding(query)) {
        const HistoryItem* first = m_store.items().data();
        std::erase_if(items, [&held, first](const HistoryItem* item) { return !(*held)[std::size_t(item - first)]; });
        return;
    }
    const QString composed = library::composedForMatching(query);
    std::erase_if(items, [&composed](const HistoryItem* item) {
        return !library::holdsComposed(item->sourceName, composed)
            && !(item->folderName && library::holdsComposed(*item->folderName, composed));
    });
}

std::shared_ptr<const LibraryQueryTexts::Snaps> LibraryQueryTexts::snaps()
{
    if (m_snaps)
        return m_snaps;
    auto taken = std::make_shared<Snaps>();
    taken->snaps.reserve(m_store.items().size());
    for (const HistoryItem& item : m_store.items()) {
        taken->snaps.push_back(LibrarySearchSnap::of(item, m_store.directory()));
        if (item.outline)
            taken->outlines.insert(item.id, *item.outline);
    }
    ++m_takes;
    m_snaps = std::move(taken);
    return m_snaps;
}

std::shared_ptr<const std::vector<LibrarySearchInput>> LibraryQueryTexts::inputs()
{
    if (m_inputs)
        return m_inputs;
    auto taken = std::make_shared<std::vector<LibrarySearchInput>>();
    taken->reserve(m_store.items().size());
    for (const HistoryItem& item : m_store.items())
        taken->push_back(LibrarySearchInput::of(item, m_store.directory()));
    ++m_takes;
    m_inputs = std::move(taken);
    return m_inputs;
}

} // namespace qm
