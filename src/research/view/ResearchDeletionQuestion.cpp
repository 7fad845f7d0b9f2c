// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchDeletionQuestion.h"

#include "core/Localization.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchWorkspaceSelection.h"
#include "research/store/ResearchDeletion.h"

#include <QPointer>

namespace qm {

// Holds at most one deletion request, words it for the user and passes the confirmed one to the
// store. A request enters through setPendingDeletion, and confirmDeletion clears it before
// performDeletion picks the store call for its kind. Source and passage deletions report back
// through callbacks, which become signals.
ResearchDeletionQuestion::ResearchDeletionQuestion(ResearchWorkspaceSelection& selection, QObject* parent)
    : QObject(parent), m_selection(selection), m_store(&selection.store())
{
}

void ResearchDeletionQuestion::setPendingDeletion(std::optional<ResearchDeletionRequest> request)
{
    m_pendingDeletion = std::move(request);
    emit deletionChanged();
}

QString ResearchDeletionQuestion::deletionTitle() const
{
    return m_pendingDeletion ? m_pendingDeletion->title() : localized(QStringLiteral("Delete?"));
}

QString ResearchDeletionQuestion::deletionMessage() const
{
    // The text is built on each read from the store's current records, not saved with the request.
    return m_pendingDeletion ? m_pendingDeletion->message(*m_store) : QString();
}

bool ResearchDeletionQuestion::canConfirmDeletion() const
{
    // Saving notes alone does not block a deletion; a running job does.
    return !m_store->isBusy() || m_store->isSavingEvidence();
}

void ResearchDeletionQuestion::confirmDeletion()
{
    if (!m_pendingDeletion || !canConfirmDeletion())
        return;
    // Copied first because the next call resets the optional and would destroy the request that
    // performDeletion still needs.
    const ResearchDeletionRequest request = *m_pendingDeletion;
    setPendingDeletion(std::nullopt);
    performDeletion(request);
}

void ResearchDeletionQuestion::performDeletion(const ResearchDeletionRequest& request)
{
    // The store's callbacks may outlive this object, so they test this pointer before touching it.
    QPointer<ResearchDeletionQuestion> self(this);
    switch (request.kind) {
    case ResearchDeletionRequest::Kind::dossier:
        m_store->deletion().deleteDossier(request.dossier.id);
        return;
    case ResearchDeletionRequest::Kind::source:
        // The reported result is ignored: the signal goes out only when the selection no longer
        // finds the source.
        m_store->deletion().deleteSource(request.source.id, [self, id = request.source.id](bool) {
            if (self && !self->m_selection.sourceWithID(id))
                emit self->sourceDeleted(id);
        });
        return;
    case ResearchDeletionRequest::Kind::count:
        m_store->deletion().deleteCount(request.dossierID, request.count.id);
        return;
    case ResearchDeletionRequest::Kind::analysis:
        m_store->deletion().deleteAnalysis(request.dossierID, request.analysis.id);
        return;
    case ResearchDeletionRequest::Kind::evidence:
        // Here the reported result decides, and the ids are captured by value because the request
        // may be gone by then.
        m_store->deletion().deleteEvidence(request.dossierID, request.evidenceIDs, [self, ids = request.evidenceIDs](bool deleted) {
            if (self && deleted)
                emit self->passagesDeleted(ids);
        });
        return;
    }
}

} // namespace qm
