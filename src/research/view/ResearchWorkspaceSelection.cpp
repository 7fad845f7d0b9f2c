// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchWorkspaceSelection.h"

#include "research/statistics/ResearchRequestPlanner.h"
#include "research/store/ResearchStore.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchScanRunner.h"

#include <algorithm>

namespace qm {

// Answers questions about the selected research from the store and holds the current pane itself.
// The selection is read from the store on each call, so there is no second copy to keep in step.
ResearchWorkspaceSelection::ResearchWorkspaceSelection(ResearchStore& store, QObject* parent)
    : QObject(parent), m_store(&store)
{
}

std::optional<ResearchDossier> ResearchWorkspaceSelection::selectedDossier() const
{
    return m_store->selectedDossier();
}

const ResearchSource* ResearchWorkspaceSelection::sourceWithID(const QUuid& id) const
{
    const auto& all = m_store->sources();
    const auto found = std::ranges::find_if(all, [&](const ResearchSource& s) { return s.id == id; });
    // Points at the list's own element, not a copy, so don't hold on to it across changes to the
    // sources.
    return found == all.end() ? nullptr : &*found;
}

std::optional<QString> ResearchWorkspaceSelection::selectedCountTerm() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    // Empty both without a selection and when the topic yields no count term.
    return selected ? ResearchRequestPlanner::countTerm(selected->topic) : std::nullopt;
}

void ResearchWorkspaceSelection::setPane(ResearchPane pane)
{
    if (pane == m_pane)
        return;
    m_pane = pane;
    emit changed();
}

void ResearchWorkspaceSelection::runResearch(const QUuid& dossierID)
{
    QPointer<ResearchWorkspaceSelection> self(this);
    m_store->evidence().flushEvidenceEdits([self, dossierID](bool flushed) {
        // Saving may finish later, so the run starts only if this object still exists, the save
        // succeeded and the same research is still selected.
        if (!self || !flushed || self->m_store->selectedDossierID() != dossierID)
            return;
        // The store counts a count topic exactly and scans any other.
        self->m_store->scans().start(false);
    });
}

} // namespace qm
