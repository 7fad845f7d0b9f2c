// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchEditorSheet.h"

#include "research/store/ResearchStore.h"

namespace qm {

// Runs the confirm flow shared by the editor sheets, with validation and saving left to the
// subclass. Changes in the store's busy state refresh both the shown status and canConfirm.
ResearchEditorSheet::ResearchEditorSheet(ResearchStore& store, QObject* parent) : QObject(parent), m_store(&store)
{
    connect(&store, &ResearchStore::isBusyChanged, this, &ResearchEditorSheet::storeChanged);
    connect(&store, &ResearchStore::errorMessageChanged, this, &ResearchEditorSheet::storeChanged);
    connect(&store, &ResearchStore::isBusyChanged, this, &ResearchEditorSheet::canConfirmChanged);
}

bool ResearchEditorSheet::isBusy() const
{
    return m_store && m_store->isBusy();
}

QString ResearchEditorSheet::errorMessage() const
{
    return m_store ? m_store->errorMessage().value_or(QString()) : QString();
}

bool ResearchEditorSheet::canConfirm() const
{
    return m_store && !m_store->isBusy() && !m_confirming && fieldsAllowConfirm();
}

void ResearchEditorSheet::confirm()
{
    if (!canConfirm())
        return;
    // Set before save, so a second click is refused even while the store is not yet busy.
    m_confirming = true;
    emit canConfirmChanged();
    QPointer<ResearchEditorSheet> self(this);
    save([self](bool saved) {
        // The sheet may be destroyed before the store answers.
        if (!self)
            return;
        // Cleared on failure too, so the user can try again.
        self->m_confirming = false;
        emit self->canConfirmChanged();
        if (saved)
            emit self->closeRequested();
    });
}

} // namespace qm
