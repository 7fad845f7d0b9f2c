// SPDX-License-Identifier: GPL-3.0-or-later
// The library list's shown items and rows: which items the source filter
// and the searches keep, and how the rows become the new ones.
#include "library/view/LibraryListModel.h"

#include "library/HistoryStore.h"
#include "library/view/LibraryChangedRows.h"
#include "library/view/LibraryListRows.h"
#include "library/view/LibraryRowsChange.h"

namespace qm {

void LibraryListModel::indexFiltered(const std::vector<std::size_t>& shown)
{
    const LibraryItemFacts& facts = this->facts();
    const HistoryItem* first = m_store.items().data();
    m_filtered.clear();
    m_filtered.reserve(shown.size());
    m_filteredIds.clear();
    m_filteredIds.reserve(shown.size());
    for (const std::size_t position : shown) {
        m_filtered.push_back(first + position);
        m_filteredIds.push_back(facts[position].id);
    }
}

const LibraryItemFacts& LibraryListModel::facts() const
{
    // A store that changed its items without saying so yet is read again;
    // the facts the store was handed with its items are taken as they are.
    if (!m_factsTaken || m_facts.size() != m_store.items().size()) {
        std::optional<LibraryItemFacts> handed = m_store.takeItemFacts();
        m_facts = handed ? std::move(*handed) : LibraryItemFacts(m_store.items());
        m_factsTaken = true;
    }
    return m_facts;
}

std::optional<std::vector<std::size_t>> LibraryListModel::shownByPlaces() const
{
    const LibraryItemFacts& facts = this->facts();
    // The answer's items of the source filter, in the answer's order; none
    // when its places are not of the items as they are.
    const auto kept = [&](const std::optional<LibraryAnswerPlaces>& places) -> std::optional<std::vector<std::size_t>> {
        if (!places || places->itemCount != facts.size())
            return std::nullopt;
        std::vector<std::size_t> shown;
        shown.reserve(places->positions.size());
        for (const std::size_t position : places->positions) {
            if (!m_sourceFilter || facts[position].source == *m_sourceFilter)
                shown.push_back(position);
        }
        return shown;
    };
    // As computeShown decides: the ranking while it shows an item, else the matches.
    if (m_semantic && m_rankedIDs) {
        std::optional<std::vector<std::size_t>> ranked = kept(m_rankedPlaces);
        if (!ranked || !ranked->empty())
            return ranked;
    }
    return m_literalMatchIDs ? kept(m_literalPlaces) : std::nullopt;
}

std::vector<std::size_t> LibraryListModel::computeShown() const
{
    if (!m_query.isEmpty()) {
        if (std::optional<std::vector<std::size_t>> shown = shownByPlaces())
            return std::move(*shown);
    }
    const LibraryItemFacts& facts = this->facts();
    std::vector<std::size_t> kept;
    kept.reserve(facts.size());
    for (std::size_t position = 0; position < facts.size(); ++position) {
        if (!m_sourceFilter || facts[position].source == *m_sourceFilter)
            kept.push_back(position);
    }
    if (m_query.isEmpty())
        return kept;
    if (m_semantic && m_rankedIDs) {
        // A ranking names a few items: only those are looked up among the kept.
        const QSet<QUuid> rankedSet(m_rankedIDs->begin(), m_rankedIDs->end());
        QHash<QUuid, std::size_t> byId;
        for (const std::size_t position : kept) {
            if (rankedSet.contains(facts[position].id))
                byId.insert(facts[position].id, position);
        }
        std::vector<std::size_t> ranked;
        for (const QUuid& id : *m_rankedIDs) {
            if (const auto found = byId.constFind(id); found != byId.cend())
                ranked.push_back(*found);
        }
        if (!ranked.empty())
            return ranked;
    }
    if (m_literalMatchIDs) {
        std::erase_if(kept, [&](std::size_t position) { return !m_literalMatchIDs->contains(facts[position].id); });
        return kept;
    }
    // Until the texts' matching arrives: the titles and folders, once they
    // are taken; meanwhile (a few turns of the event loop) every kept item.
    // A pass under way goes on in its own turns, not in this one.
    if (!m_queryTexts.isTaking())
        m_queryTexts.takeSome();
    if (!m_queryTexts.keepTitlesOrFoldersHolding(kept, m_query)) {
        m_titlesAwaitTexts = true;
        awaitQueryTexts();
    }
    return kept;
}

void LibraryListModel::refresh(RowTexts texts)
{
    // The store may have replaced its items: until the shown items are
    // recomputed only their ids, never the items, are read.
    const std::vector<QUuid> previousIds = std::move(m_filteredIds);
    const QUuid previousShown = m_shownId;
    const std::vector<std::size_t> shown = computeShown();
    indexFiltered(shown);
    updateRows(libraryListRows(m_store.items(), facts(), shown, m_expandedFolders),
        texts);
    const bool filteredMoved = m_filteredIds != previousIds;
    const bool selectionMoved = filteredMoved && keepSelectionVisible();
    m_shownId = computeShownId();
    if (selectionMoved)
        emit selectionChanged();
    if (filteredMoved)
        emit filteredChanged();
    markSelectionRows(previousShown);
    if (hasItems() != m_hadItems) {
        m_hadItems = hasItems();
        emit hasItemsChanged();
    }
    if (const QString text = emptyText(); text != m_emptyText) {
        m_emptyText = text;
        emit emptyTextChanged();
    }
    if (const QString note = searchNote(); note != m_searchNote) {
        m_searchNote = note;
        emit searchNoteChanged();
    }
}

void LibraryListModel::reset()
{
    beginResetModel();
    const std::vector<std::size_t> shown = computeShown();
    indexFiltered(shown);
    m_rows = libraryListRows(m_store.items(), facts(), shown, m_expandedFolders);
    m_shownId = computeShownId();
    endResetModel();
}
// Replaces the rows that differ (LibraryRowsChange), and reports the changed
// rows among those kept, a stretch at a time. The kept rows take their new
// items before any row is removed or inserted, so that nothing a view reads
// while it hears of those names an item the store let go; the rows that go
// name none from then on.
void LibraryListModel::updateRows(std::vector<LibraryListRow> rows, RowTexts texts)
{
    const LibraryRowsChange change = LibraryRowsChange::between(m_rows, rows);
    LibraryChangedRows changed;
    const auto keep = [&](std::size_t from, std::size_t to) {
        if (texts == RowTexts::mayHaveChanged || !(m_rows[from] == rows[to]))
            changed.add(to);
        m_rows[from] = rows[to];
    };
    for (std::size_t i = 0; i < change.head; ++i)
        keep(i, i);
    const std::size_t tail = m_rows.size() - change.head - change.removed;
    for (std::size_t i = 0; i < tail; ++i)
        keep(change.head + change.removed + i, change.head + change.inserted + i);
    const auto at = [](auto& list, std::size_t position) { return list.begin() + static_cast<std::ptrdiff_t>(position); };
    if (change.removed > 0) {
        for (std::size_t i = change.head; i < change.head + change.removed; ++i)
            m_rows[i].letGo();
        beginRemoveRows({}, static_cast<int>(change.head), static_cast<int>(change.head + change.removed - 1));
        m_rows.erase(at(m_rows, change.head), at(m_rows, change.head + change.removed));
        endRemoveRows();
    }
    if (change.inserted > 0) {
        beginInsertRows({}, static_cast<int>(change.head), static_cast<int>(change.head + change.inserted - 1));
        if (m_rows.empty())
            m_rows = std::move(rows);
        else
            m_rows.insert(at(m_rows, change.head), std::make_move_iterator(at(rows, change.head)),
                std::make_move_iterator(at(rows, change.head + change.inserted)));
        endInsertRows();
    }
    for (const auto& [first, last] : changed.stretches())
        emit dataChanged(index(static_cast<int>(first)), index(static_cast<int>(last)));
}

} // namespace qm
