// SPDX-License-Identifier: GPL-3.0-or-later
// Pending passage edits: shown at once, written 350 ms after the last change,
// dossier by dossier, with a revision on every edit so that one staged during
// a write is never lost.
#include "research/store/ResearchStore.h"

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
    // Tags are compared after trimming and the first spelling is the one kept: {" a ", "", "a",
    // "b"} gives {"a", "b"}. An empty or all-blank list gives an empty list.
    QStringList kept;
    for (const QString& tag : tags) {
        const QString trimmed = tag.trimmed();
        if (trimmed.isEmpty())
            continue;
        const bool repeated = std::ranges::any_of(kept, [&](const QString& earlier) {
            return researchcoding::sameText(earlier, trimmed);
        });
        if (!repeated)
            kept << trimmed;
    }
    return kept;
}

// The pointer looks into the dossier's own evidence vector, so it holds only while that vector is
// neither changed nor destroyed. Null means that the dossier has no such passage.
const ResearchEvidence* findEvidence(const ResearchDossier& dossier, const QUuid& evidenceID)
{
    const auto it = std::ranges::find_if(dossier.evidence, [&](const ResearchEvidence& e) { return e.id == evidenceID; });
    return it == dossier.evidence.end() ? nullptr : &*it;
}

} // namespace

// The running save and everyone waiting for its outcome.
struct ResearchStore::FlushTask {
    std::vector<std::function<void(bool)>> waiters;
};

// Lays the pending edits over a copy of the stored passages, so readers see an edit before it is
// written while m_dossiers keeps the last stored values.
std::vector<ResearchEvidence> ResearchStore::displayedEvidence(const ResearchDossier& dossier) const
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

// Records the latest values of one passage as a whole edit that replaces any earlier one, then
// restarts the delay. An unknown dossier or passage is ignored. The tags are normalized before the
// comparison, so a stray blank or a repeated tag alone does not count as a change.
void ResearchStore::stageEvidenceEdit(const QUuid& dossierID, const QUuid& evidenceID, const QString& note,
                                      const QStringList& tags, bool isIncluded)
{
    QM_EXPECT_MAIN_THREAD();
    // A research job or another store operation runs; a notes save does not block.
    if (!m_loaded || (m_isBusy && !m_isSavingEvidence))
        return;
    const auto dossier = std::ranges::find_if(m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
    if (dossier == m_dossiers.end())
        return;
    const ResearchEvidence* stored = findEvidence(*dossier, evidenceID);
    if (!stored)
        return;
    const QStringList normalized = normalizedTags(tags);
    // The change is made on a copy and handed over through setEvidenceEdits, as elsewhere here,
    // instead of altering the member in place.
    EvidenceEdits edits = m_evidenceEdits;
    const EvidenceEditKey key{dossierID, evidenceID};
    // While a save runs, even a return to the stored values is written, so
    // the pass that carries an older revision cannot drop it.
    if (m_isSavingEvidence || !researchcoding::sameText(note, stored->note)
        || !researchcoding::sameText(normalized, stored->tags) || isIncluded != stored->isIncluded)
        edits[key] = EvidenceEdit{QUuid::createUuid(), note, normalized, isIncluded};
    else
        edits.erase(key);
    setEvidenceEdits(std::move(edits));
    scheduleEvidenceSave();
}

// Each call cancels the earlier timer and starts a new one. With a delay of 350 ms, edits at 0 and
// 200 ms lead to one save at about 550 ms.
void ResearchStore::scheduleEvidenceSave()
{
    if (m_evidenceDebounce)
        m_evidenceDebounce->cancel();
    QPointer<ResearchStore> self(this);
    // The callback has to recognise its own timer, which exists only once postAt has returned, so
    // it gets a box that is filled afterwards. The box holds the timer weakly; a shared pointer
    // would let the scheduled work keep itself alive through its own callback.
    auto handle = std::make_shared<std::weak_ptr<SerialWorkQueue::ScheduledWork>>();
    m_evidenceDebounce = m_timers.postAt(m_clock.now() + std::chrono::milliseconds(evidenceSaveDelayMilliseconds), [self, handle] {
        // The timer's callback only hops to the main thread. The box and m_evidenceDebounce are
        // read there, after this function has filled both.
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

// Sets the inclusion of many passages at once and saves without the delay. Repeated ids collapse
// in the set and ids that the dossier lacks are ignored. `done` is called without an empty check,
// so it must be callable.
void ResearchStore::setEvidenceInclusion(const QUuid& dossierID, const std::vector<QUuid>& evidenceIDs,
                                         bool isIncluded, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_loaded || (m_isBusy && !m_isSavingEvidence)) {
        done(false);
        return;
    }
    const auto dossier = std::ranges::find_if(m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
    if (dossier == m_dossiers.end()) {
        done(false);
        return;
    }
    const QSet<QUuid> chosen(evidenceIDs.begin(), evidenceIDs.end());
    EvidenceEdits edits = m_evidenceEdits;
    // Starting from the displayed values keeps a pending note or tag change: a passage with the
    // unsaved note "x" gets a new edit that still carries "x". Passages already in the wanted
    // state keep whatever edit they have.
    for (const ResearchEvidence& shown : displayedEvidence(*dossier)) {
        if (chosen.contains(shown.id) && shown.isIncluded != isIncluded)
            edits[{dossierID, shown.id}] = EvidenceEdit{QUuid::createUuid(), shown.note, shown.tags, isIncluded};
    }
    setEvidenceEdits(std::move(edits));
    flushEvidenceEdits(std::move(done));
}

// Writes everything staged and tells `done` whether it worked. With nothing staged, `done` runs
// before this call returns, so callers must be ready for that.
void ResearchStore::flushEvidenceEdits(std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_evidenceDebounce) {
        m_evidenceDebounce->cancel();
        m_evidenceDebounce.reset();
    }
    // This test comes before the busy test because a running save has itself set busy. A later
    // caller joins that save, whose passes go on until no edit is left, and so covers what was
    // staged meanwhile.
    if (m_evidenceFlush) {
        m_evidenceFlush->waiters.push_back(std::move(done));
        return;
    }
    if (m_evidenceEdits.empty()) {
        done(true);
        return;
    }
    // Busy without a running flush means that other work holds the store. The edits stay staged
    // for a later flush.
    if (!m_loaded || m_isBusy) {
        setErrorMessage(localizedFromDefaults(QString::fromLatin1(waitForNotesMessage)));
        done(false);
        return;
    }
    setSavingEvidence(true);
    setBusy(true);
    m_evidenceFlush = std::make_shared<FlushTask>();
    m_evidenceFlush->waiters.push_back(std::move(done));
    QPointer<ResearchStore> self(this);
    postToMainThread([self] {
        if (self)
            self->savePendingEvidenceEdits();
    });
}

// One pass of the save task: the edits of one dossier in one write.
void ResearchStore::savePendingEvidenceEdits()
{
    // The passes end here. With two edits in dossier A and one in B, one pass writes A, the next
    // writes B, and the third finds nothing left and reports success.
    if (m_evidenceEdits.empty()) {
        setErrorMessage(std::nullopt);
        endEvidenceSave(true);
        return;
    }
    const QUuid dossierID = m_evidenceEdits.begin()->first.dossierID;
    const auto stored = std::ranges::find_if(m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
    if (stored == m_dossiers.end()) {
        failEvidenceSave();
        return;
    }
    std::vector<std::pair<EvidenceEditKey, QUuid>> batch;
    ResearchDossier copy = *stored;
    for (const auto& [key, edit] : m_evidenceEdits) {
        if (key.dossierID != dossierID)
            continue;
        // The edits go into one copy of the dossier, and nothing is written until every edit of
        // the batch has found its passage.
        const auto evidence = std::ranges::find_if(copy.evidence, [&](const ResearchEvidence& e) { return e.id == key.evidenceID; });
        if (evidence == copy.evidence.end()) {
            failEvidenceSave();
            return;
        }
        evidence->note = edit.note;
        evidence->tags = edit.tags;
        evidence->isIncluded = edit.isIncluded;
        // The revision records which version of the edit this write carries, for the comparison
        // once the write is over.
        batch.emplace_back(key, edit.revision);
    }
    QPointer<ResearchStore> self(this);
    persistDossier(copy, [self, batch = std::move(batch)](ResearchDone outcome) {
        if (!self) {
            return;
        }
        if (!outcome.succeeded()) {
            self->failEvidenceSave();
            return;
        }
        // Pending edits are read again, since more may have been staged during the write. If
        // revision R1 was written and the passage now carries R2, the entry stays and the next
        // pass writes it.
        EvidenceEdits edits = self->m_evidenceEdits;
        for (const auto& [key, revision] : batch) {
            const auto it = edits.find(key);
            if (it != edits.end() && it->second.revision == revision)
                edits.erase(it);
        }
        self->setEvidenceEdits(std::move(edits));
        self->savePendingEvidenceEdits();
    });
}

// The edits are not erased, so they are still displayed and the next flush tries them again.
void ResearchStore::failEvidenceSave()
{
    setErrorMessage(localizedFromDefaults(QString::fromLatin1(notesNotSavedMessage)));
    endEvidenceSave(false);
}

void ResearchStore::endEvidenceSave(bool saved)
{
    // Both flags fall and the task is detached before any waiter runs. A waiter may start new work
    // or flush again; with the old task still in place, it would add itself to the list being
    // walked and wait on a save that has ended.
    setSavingEvidence(false);
    setBusy(false);
    const std::shared_ptr<FlushTask> task = std::exchange(m_evidenceFlush, nullptr);
    if (task) {
        for (auto& waiter : task->waiters)
            waiter(saved);
    }
}

// Stamps a copy with the current time, writes it, and changes the list in memory only when the
// write succeeded. `done` also runs when the store is gone, so callbacks that use the store check
// for it first.
void ResearchStore::persistDossier(const ResearchDossier& dossier, Completion<std::monostate> done)
{
    QM_EXPECT_MAIN_THREAD();
    ResearchDossier copy = dossier;
    copy.updatedAt = nowSeconds();
    QPointer<ResearchStore> self(this);
    m_repository.performVoid([copy](ResearchRepository& repository) { repository.saveDossier(copy); },
                             [self, copy, done = std::move(done)](ResearchDone outcome) {
                                 if (self && outcome.succeeded()) {
                                     // The list is taken as it stands after the write, so changes
                                     // made to other dossiers in the meantime are kept. A dossier
                                     // not yet in the list goes to the front.
                                     std::vector<ResearchDossier> dossiers = self->m_dossiers;
                                     const auto known = std::ranges::find_if(
                                         dossiers, [&](const ResearchDossier& d) { return d.id == copy.id; });
                                     if (known != dossiers.end())
                                         *known = copy;
                                     else
                                         dossiers.insert(dossiers.begin(), copy);
                                     self->setDossiers(std::move(dossiers));
                                 }
                                 done(std::move(outcome));
                             });
}

} // namespace qm
