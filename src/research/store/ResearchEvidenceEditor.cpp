// SPDX-License-Identifier: GPL-3.0-or-later
// Pending passage edits: shown at once, written 350 ms after the last change,
// dossier by dossier, with a revision on every edit so that one staged during
// a write is never lost.
#include "research/store/ResearchEvidenceEditor.h"

#include "core/Localization.h"
#include "research/ResearchCoding.h"
#include "research/ResearchFailure.h"
#include "research/repository/ResearchRepository.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace qm {

namespace {

// Trimmed, without empty tags or repeats, in the given order.
QStringList normalizedTags(const QStringList& tags)
{
    QStringList kept;
    for (const QString& tag : tags) {
        const QString trimmed = tag.trimmed();
        if (trimmed.isEmpty())
            continue;
        // The first spelling of a tag is kept: " a ", "" and "a" come out as the single tag "a".
        const bool repeated = std::ranges::any_of(kept, [&](const QString& earlier) {
            return researchcoding::sameText(earlier, trimmed);
        });
        if (!repeated)
            kept << trimmed;
    }
    return kept;
}

// The pointer leads into the dossier's own list, so it holds only while that dossier is left
// unchanged; null when no passage has the id.
const ResearchEvidence* findEvidence(const ResearchDossier& dossier, const QUuid& evidenceID)
{
    const auto it = std::ranges::find_if(dossier.evidence, [&](const ResearchEvidence& e) { return e.id == evidenceID; });
    return it == dossier.evidence.end() ? nullptr : &*it;
}

} // namespace

ResearchEvidenceEditor::ResearchEvidenceEditor(ResearchStore& store) : ResearchStorePart(store) {}

ResearchEvidenceEditor::~ResearchEvidenceEditor() = default;

// The running save and everyone waiting for its outcome.
struct ResearchEvidenceEditor::FlushTask {
    // The caller that started the save comes first; those who ask for a save while it runs are
    // added behind it.
    std::vector<std::function<void(bool)>> waiters;
};

// Lays the pending edits over a copy of the passages. The stored dossier keeps its old values
// until a write succeeds, and a passage without an edit is returned as stored.
std::vector<ResearchEvidence> ResearchEvidenceEditor::displayedEvidence(const ResearchDossier& dossier) const
{
    QM_EXPECT_MAIN_THREAD();
    std::vector<ResearchEvidence> shown = dossier.evidence;
    for (ResearchEvidence& evidence : shown) {
        const auto edit = m_evidenceEdits.find({dossier.id, evidence.id});
        if (edit == m_evidenceEdits.end())
            continue;
        evidence.note = edit->second.note;
        evidence.tags = edit->second.tags;
        evidence.isIncluded = edit->second.isIncluded;
    }
    return shown;
}

// Replaces any earlier edit of the same passage and restarts the save delay. The call returns
// without a signal when the store is not loaded, other work holds it, or the dossier or passage is
// not found.
void ResearchEvidenceEditor::stageEvidenceEdit(const QUuid& dossierID, const QUuid& evidenceID, const QString& note,
                                      const QStringList& tags, bool isIncluded)
{
    QM_EXPECT_MAIN_THREAD();
    // A research job or another store operation runs; a notes save does not block.
    if (!m_store.m_loaded || (m_store.m_isBusy && !m_isSavingEvidence))
        return;
    const auto dossier = std::ranges::find_if(m_store.m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
    if (dossier == m_store.m_dossiers.end())
        return;
    const ResearchEvidence* stored = findEvidence(*dossier, evidenceID);
    if (!stored)
        return;
    const QStringList normalized = normalizedTags(tags);
    // The change is made on a copy and put in place by `setEvidenceEdits`, so the store's signal
    // goes out when the new set is complete.
    ResearchStore::EvidenceEdits edits = m_evidenceEdits;
    const ResearchStore::EvidenceEditKey key{dossierID, evidenceID};
    // While a save runs, even a return to the stored values is written, so
    // the pass that carries an older revision cannot drop it.
    if (m_isSavingEvidence || !researchcoding::sameText(note, stored->note)
        || !researchcoding::sameText(normalized, stored->tags) || isIncluded != stored->isIncluded)
        edits[key] = ResearchStore::EvidenceEdit{QUuid::createUuid(), note, normalized, isIncluded};
    else
        edits.erase(key);
    setEvidenceEdits(std::move(edits));
    // Also scheduled when the edit was just erased: if nothing else is pending, the flush finds an
    // empty set and ends without writing.
    scheduleEvidenceSave();
}

void ResearchEvidenceEditor::scheduleEvidenceSave()
{
    // Each call starts the delay again. With edits at 0, 200 and 400 ms, the first two timers are
    // cancelled and one save starts at about 750 ms.
    if (m_evidenceDebounce)
        m_evidenceDebounce->cancel();
    QPointer<ResearchEvidenceEditor> self(this);
    // The callback has to recognise its own timer, which exists only once `postAt` has returned,
    // so it reads it from this shared slot. The reference is weak because the scheduled work would
    // otherwise own itself through its callback.
    auto handle = std::make_shared<std::weak_ptr<SerialWorkQueue::ScheduledWork>>();
    m_evidenceDebounce = m_store.m_timers.postAt(m_store.m_clock.now() + std::chrono::milliseconds(evidenceSaveDelayMilliseconds), [self, handle] {
        postToMainThread([self, handle] {
            // Cancelled after the delay ran out but before this turn came.
            if (!self || !self->m_evidenceDebounce || self->m_evidenceDebounce != handle->lock())
                return;
            self->m_evidenceDebounce.reset();
            self->flushEvidenceEdits([](bool) {});
        });
    });
    *handle = m_evidenceDebounce;
}

// Sets many passages at once and saves without the delay. It starts from the displayed passages,
// so a note or tag edit still pending is carried into the new edit and not overwritten by the
// stored text. Ids that are not in the dossier are ignored.
void ResearchEvidenceEditor::setEvidenceInclusion(const QUuid& dossierID, const std::vector<QUuid>& evidenceIDs,
                                         bool isIncluded, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_store.m_loaded || (m_store.m_isBusy && !m_isSavingEvidence)) {
        done(false);
        return;
    }
    const auto dossier = std::ranges::find_if(m_store.m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
    if (dossier == m_store.m_dossiers.end()) {
        done(false);
        return;
    }
    const QSet<QUuid> chosen(evidenceIDs.begin(), evidenceIDs.end());
    ResearchStore::EvidenceEdits edits = m_evidenceEdits;
    for (const ResearchEvidence& shown : displayedEvidence(*dossier)) {
        if (chosen.contains(shown.id) && shown.isIncluded != isIncluded)
            edits[{dossierID, shown.id}] = ResearchStore::EvidenceEdit{QUuid::createUuid(), shown.note, shown.tags, isIncluded};
    }
    setEvidenceEdits(std::move(edits));
    // Called even when no passage changed, so `done` then reports on the edits that were already
    // pending.
    flushEvidenceEdits(std::move(done));
}

void ResearchEvidenceEditor::flushEvidenceEdits(std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_evidenceDebounce) {
        m_evidenceDebounce->cancel();
        m_evidenceDebounce.reset();
    }
    // This test has to come before the busy test below: a running save holds the busy flag itself,
    // and its own callers would be refused. Joining is enough, because the save goes on until no
    // edit is left.
    if (m_evidenceFlush) {
        m_evidenceFlush->waiters.push_back(std::move(done));
        return;
    }
    // With nothing pending the answer is yes, even while other work holds the store.
    if (m_evidenceEdits.empty()) {
        done(true);
        return;
    }
    if (!m_store.m_loaded || m_store.m_isBusy) {
        m_store.setErrorMessage(localizedFromDefaults(QString::fromLatin1(ResearchStore::waitForNotesMessage)));
        done(false);
        return;
    }
    // Saving is marked before busy, so that whatever reacts to the busy flag finds staging still
    // allowed.
    setSavingEvidence(true);
    m_store.setBusy(true);
    m_evidenceFlush = std::make_shared<FlushTask>();
    m_evidenceFlush->waiters.push_back(std::move(done));
    QPointer<ResearchEvidenceEditor> self(this);
    postToMainThread([self] {
        if (self)
            self->savePendingEvidenceEdits();
    });
}

// One pass of the save task: the edits of one dossier in one write.
void ResearchEvidenceEditor::savePendingEvidenceEdits()
{
    // The end of the loop: each successful write calls this method again, and the save succeeds
    // only when no edit remains.
    if (m_evidenceEdits.empty()) {
        m_store.setErrorMessage(std::nullopt);
        endEvidenceSave(true);
        return;
    }
    // The first pending edit picks the dossier. With edits A1, A2 and B1 and A first, one pass
    // writes A1 and A2 together and the next writes B1.
    const QUuid dossierID = m_evidenceEdits.begin()->first.dossierID;
    const auto stored = std::ranges::find_if(m_store.m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
    if (stored == m_store.m_dossiers.end()) {
        failEvidenceSave();
        return;
    }
    // Remembers which revision of each edit goes into this write, for the comparison when it
    // returns.
    std::vector<std::pair<ResearchStore::EvidenceEditKey, QUuid>> batch;
    ResearchDossier copy = *stored;
    for (const auto& [key, edit] : m_evidenceEdits) {
        if (key.dossierID != dossierID)
            continue;
        const auto evidence = std::ranges::find_if(copy.evidence, [&](const ResearchEvidence& e) { return e.id == key.evidenceID; });
        // One missing passage ends the save before anything of this batch is written; all its
        // edits stay pending.
        if (evidence == copy.evidence.end()) {
            failEvidenceSave();
            return;
        }
        evidence->note = edit.note;
        evidence->tags = edit.tags;
        evidence->isIncluded = edit.isIncluded;
        batch.emplace_back(key, edit.revision);
    }
    QPointer<ResearchEvidenceEditor> self(this);
    m_store.persistDossier(copy, [self, batch = std::move(batch)](ResearchDone outcome) {
        if (!self) {
            return;
        }
        if (!outcome.succeeded()) {
            self->failEvidenceSave();
            return;
        }
        // Starts from the edits as they are now, not as they were when the write began. If
        // revision r1 was written and r2 was staged meanwhile, the revisions differ, r2 stays, and
        // the next pass writes it.
        ResearchStore::EvidenceEdits edits = self->m_evidenceEdits;
        for (const auto& [key, revision] : batch) {
            const auto it = edits.find(key);
            if (it != edits.end() && it->second.revision == revision)
                edits.erase(it);
        }
        self->setEvidenceEdits(std::move(edits));
        self->savePendingEvidenceEdits();
    });
}

// The pending edits are left in place, so they are still displayed and a later flush tries them
// again.
void ResearchEvidenceEditor::failEvidenceSave()
{
    m_store.setErrorMessage(localizedFromDefaults(QString::fromLatin1(notesNotSavedMessage)));
    endEvidenceSave(false);
}

void ResearchEvidenceEditor::endEvidenceSave(bool saved)
{
    setSavingEvidence(false);
    m_store.setBusy(false);
    // The task is taken out before the waiters run, and both flags are already down. A waiter that
    // flushes again therefore starts a new save and does not add to the list being walked.
    const std::shared_ptr<FlushTask> task = std::exchange(m_evidenceFlush, nullptr);
    if (task) {
        for (auto& waiter : task->waiters)
            waiter(saved);
    }
}

void ResearchEvidenceEditor::setEvidenceEdits(ResearchStore::EvidenceEdits edits)
{
    m_evidenceEdits = std::move(edits);
    emit m_store.evidenceEditsChanged();
}

void ResearchEvidenceEditor::setSavingEvidence(bool saving)
{
    m_isSavingEvidence = saving;
    emit m_store.isSavingEvidenceChanged();
    emit m_store.evidenceEditsChanged(); // `hasUnsavedEvidenceEdits` follows both
}
} // namespace qm
