// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchAddSourcesEditor.h"

#include "research/store/ResearchPassageCollector.h"
#include "research/store/ResearchStore.h"

#include <algorithm>

namespace qm {

// Lists the library sources the research lacks and gathers ticks until save passes the ticked ids
// to the passage collector. The list is built at construction and again on each sourcesChanged,
// always against the source ids given at construction. Ticks are kept by id apart from the rows,
// so they outlast a rebuilt list.
ResearchAddSourcesEditor::ResearchAddSourcesEditor(ResearchStore& store, std::vector<QUuid> dossierSourceIDs,
                                                   QObject* parent)
    : ResearchEditorSheet(store, parent), m_dossierSourceIDs(std::move(dossierSourceIDs))
{
    connect(&store, &ResearchStore::sourcesChanged, this, &ResearchAddSourcesEditor::refresh);
    refresh();
}

void ResearchAddSourcesEditor::refresh()
{
    std::vector<ResearchSourceListModel::Row> rows;
    for (const ResearchSource& source : store().sources()) {
        if (std::ranges::find(m_dossierSourceIDs, source.id) == m_dossierSourceIDs.end())
            rows.push_back(ResearchSourceListModel::rowOf(source));
    }
    m_available.setRows(std::move(rows));
    emit availableChanged();
    // A ticked source may have left the list, which can leave nothing to confirm.
    emit canConfirmChanged();
}

void ResearchAddSourcesEditor::setSourceChecked(const QString& sourceID, bool checked)
{
    const QUuid id(sourceID);
    if (checked)
        m_checked.insert(id);
    else
        m_checked.remove(id);
    m_available.setChecked(m_checked);
    emit canConfirmChanged();
}

std::vector<QUuid> ResearchAddSourcesEditor::checkedIDs() const
{
    std::vector<QUuid> ids;
    // Walking the rows gives the list's order and skips ticks whose source is gone. Those stay in
    // m_checked and count again if the source returns.
    for (const ResearchSourceListModel::Row& row : m_available.rows()) {
        if (m_checked.contains(row.id))
            ids.push_back(row.id);
    }
    return ids;
}

void ResearchAddSourcesEditor::save(Saved saved)
{
    store().passages().addSourcesToDossier(checkedIDs(), std::move(saved));
}

} // namespace qm
