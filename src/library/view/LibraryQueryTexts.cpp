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
    m_titles.reset();
}

void LibraryQueryTexts::keepTitlesOrFoldersHolding(std::vector<std::size_t>& positions, const QString& query)
{
    // A store that changed its items without saying so yet is taken again.
    if (!m_titles || m_titles->itemCount() != m_store.items().size())
        take();
    if (const auto held = m_titles->holding(query)) {
        std::erase_if(positions, [&held](std::size_t position) { return !(*held)[position]; });
        return;
    }
    const QString composed = library::composedForMatching(query);
    const std::vector<HistoryItem>& items = m_store.items();
    std::erase_if(positions, [&](std::size_t position) {
        const HistoryItem& item = items[position];
        return !library::holdsComposed(item.sourceName, composed)
            && !(item.folderName && library::holdsComposed(*item.folderName, composed));
    });
}

std::shared_ptr<const LibraryQuerySnaps> LibraryQueryTexts::snaps()
{
    if (!m_snaps)
        take();
    return m_snaps;
}

// One pass for both: each title is read once, for its snap and its folding.
void LibraryQueryTexts::take()
{
    const std::vector<HistoryItem>& items = m_store.items();
    const QString& directory = m_store.directory();
    std::vector<LibrarySearchSnap> snaps;
    snaps.reserve(items.size());
    FoldedTitles titles(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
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
        snaps.push_back({item.id, item.text, item.sourceName, folder ? *folder : QString(),
            item.hasBody() ? QString() : directory});
        titles.add(item.sourceName, folder);
    }
    ++m_takes;
    m_snaps = std::make_shared<const LibraryQuerySnaps>(std::move(snaps));
    m_titles = std::move(titles);
}

} // namespace qm
