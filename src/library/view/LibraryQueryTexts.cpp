// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryQueryTexts.h"

#include "library/HistoryStore.h"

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

const FoldedTitles& LibraryQueryTexts::titles()
{
    if (!m_titles) {
        m_titles.emplace(m_store.items());
        ++m_takes;
    }
    return *m_titles;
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
