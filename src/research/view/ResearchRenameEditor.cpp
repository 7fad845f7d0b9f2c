// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchRenameEditor.h"

#include "research/store/ResearchStore.h"

namespace qm {

// Holds the new title for one research and asks the store to rename it on saving. A changed title
// also signals the confirm state, since fieldsAllowConfirm() depends on it; the same title again
// signals nothing.
ResearchRenameEditor::ResearchRenameEditor(ResearchStore& store, const QUuid& dossierID, const QString& title,
                                           QObject* parent)
    : ResearchEditorSheet(store, parent), m_dossierID(dossierID), m_title(title)
{
}

void ResearchRenameEditor::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit fieldsChanged();
    emit canConfirmChanged();
}

void ResearchRenameEditor::save(Saved saved)
{
    store().renameDossier(m_dossierID, m_title, std::move(saved));
}

} // namespace qm
