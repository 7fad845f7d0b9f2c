// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchMetadataEditor.h"

#include "research/store/ResearchSourceIntake.h"
#include "research/store/ResearchStore.h"

namespace qm {

// Holds an edited copy of one source's bibliography: the field setters change the copy through
// setField, and save hands the whole copy, with the source's ID, to the store's intake.
ResearchMetadataEditor::ResearchMetadataEditor(ResearchStore& store, const QUuid& sourceID,
                                               const ResearchBibliography& bibliography, QObject* parent)
    : ResearchEditorSheet(store, parent), m_sourceID(sourceID), m_bibliography(bibliography)
{
}

void ResearchMetadataEditor::setField(QString& field, const QString& value)
{
    // An equal value returns without a signal, so a two-way binding that writes back what it read
    // settles.
    if (field == value)
        return;
    field = value;
    emit fieldsChanged();
}

void ResearchMetadataEditor::save(Saved saved)
{
    store().intake().updateSource(m_sourceID, m_bibliography, std::move(saved));
}

} // namespace qm
