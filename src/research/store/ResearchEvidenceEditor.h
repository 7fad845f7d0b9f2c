// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/SerialWorkQueue.h"
#include "research/store/ResearchStorePart.h"

#include <memory>

namespace qm {

// Pending passage edits of the store's collections: shown at once, written
// 350 ms after the last change, dossier by dossier, with a revision on every
// edit so that one staged during a write is never lost. A save holds the
// store's busy flag; the store publishes the editor's state through its
// `isSavingEvidence` and `hasUnsavedEvidenceEdits`. Owned by the store; main
// thread.
class ResearchEvidenceEditor : public ResearchStorePart {
public:
    using EvidenceEdits = ResearchStore::EvidenceEdits;

    static constexpr auto notesNotSavedMessage =
        "Notes could not be saved. Your edits are kept here; try again before closing.";
    static constexpr auto notesDossierGoneMessage = "The saved research for these notes is no longer available.";
    static constexpr auto notesPassageGoneMessage = "The saved passage for these notes is no longer available.";
    static constexpr int evidenceSaveDelayMilliseconds = 350;

    explicit ResearchEvidenceEditor(ResearchStore& store);
    ~ResearchEvidenceEditor() override;

    const EvidenceEdits& edits() const { return m_evidenceEdits; }
    bool isSaving() const { return m_isSavingEvidence; }
    bool hasUnsavedEdits() const { return !m_evidenceEdits.empty() || m_isSavingEvidence; }

    // The collection's passages with the pending edits applied.
    std::vector<ResearchEvidence> displayedEvidence(const ResearchDossier& dossier) const;
    void stageEvidenceEdit(const QUuid& dossierID, const QUuid& evidenceID, const QString& note,
                           const QStringList& tags, bool isIncluded);
    void setEvidenceInclusion(const QUuid& dossierID, const std::vector<QUuid>& evidenceIDs, bool isIncluded,
                              std::function<void(bool)> done);
    // Saves pending edits now; `done` hears whether nothing is left unsaved.
    void flushEvidenceEdits(std::function<void(bool)> done);

private:
    struct FlushTask;

    void setEvidenceEdits(EvidenceEdits edits);
    void setSavingEvidence(bool saving);
    void scheduleEvidenceSave();
    void savePendingEvidenceEdits();
    void endEvidenceSave(bool saved);
    void failEvidenceSave();

    EvidenceEdits m_evidenceEdits;
    bool m_isSavingEvidence = false;
    std::shared_ptr<SerialWorkQueue::ScheduledWork> m_evidenceDebounce;
    std::shared_ptr<FlushTask> m_evidenceFlush;
};

} // namespace qm
