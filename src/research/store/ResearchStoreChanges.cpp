// SPDX-License-Identifier: GPL-3.0-or-later
// The store's own changes: the steps every change of research opens and ends
// with, writing a changed collection, creating one and renaming one.
#include "research/store/ResearchStore.h"

#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "research/ResearchEngine.h"
#include "research/ResearchFailure.h"
#include "research/ResearchText.h"
#include "research/repository/ResearchRepository.h"
#include "research/statistics/ResearchRequestPlanner.h"
#include "research/store/ResearchCounting.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchJob.h"
#include "research/store/ResearchScanRunner.h"
#include "research/store/ResearchTaskReporter.h"
#include "research/store/ResearchUserFailure.h"

#include <algorithm>

namespace qm {

namespace {

std::exception_ptr failure(const char* message)
{
    return std::make_exception_ptr(ResearchFailure(QString::fromUtf8(message)));
}

// The collection's new dossier before its chunks and count are known.
ResearchDossier newDossier(const QString& title, const QString& topic, std::vector<QUuid> sourceIDs, double now)
{
    // A fresh id is assigned before anything is saved, so createResearch can keep it and select
    // the collection by it once the save has gone through.
    ResearchDossier dossier;
    dossier.id = QUuid::createUuid();
    dossier.title = title;
    dossier.topic = topic;
    // The ids are moved in, so the caller's list is used up here; createResearch collects the
    // matching source records in a second list for the counting that follows.
    dossier.sourceIDs = std::move(sourceIDs);
    dossier.createdAt = now;
    // Both dates start equal, but persistDossier stamps updatedAt again when it writes, so the
    // stored value can be slightly later than createdAt.
    dossier.updatedAt = now;
    dossier.status = ResearchRunStatus::ready;
    dossier.chunkingVersion = 1;
    dossier.extractionVersion = 2;
    return dossier;
}

} // namespace

// Opening and ending a change

void ResearchStore::openChange(std::function<void()> then, std::function<void(bool)> refused)
{
    // The flush answers through a callback, and the store may be gone by then. The QPointer turns
    // null in that case, and the call ends as refused.
    QPointer<ResearchStore> self(this);
    // Pending evidence edits are written first, so the change that follows starts from collections
    // that already hold them. Whether work may start is asked only after the flush, because the
    // answer given before it could be out of date.
    evidence().flushEvidenceEdits([self, then = std::move(then), refused = std::move(refused)](bool flushed) {
        if (!self || !flushed || !self->canStartWork()) {
            if (refused)
                refused(false);
            return;
        }
        // This is called without a check, so it must hold a function. It runs in the same step as
        // the test above, which is why the steps passed in use the store at once without testing
        // it again.
        then();
    });
}

// Returns copies in the order of the collection's sourceIDs. An id with no loaded source is
// skipped without an error, so a collection of three ids with one missing gives two records.
// Callers that need the full set compare the two sizes, as countOccurrences and runExactCount do.
std::vector<ResearchSource> ResearchStore::selectedSources() const
{
    QM_EXPECT_MAIN_THREAD();
    std::vector<ResearchSource> found;
    const std::optional<ResearchDossier> dossier = selectedDossier();
    if (!dossier)
        return found;
    for (const QUuid& id : dossier->sourceIDs) {
        const auto source = std::ranges::find_if(m_sources, [&](const ResearchSource& s) { return s.id == id; });
        if (source != m_sources.end())
            found.push_back(*source);
    }
    return found;
}

// Closes a change that set the store busy. The message is settled and the busy state lifted before
// done runs, so the callback finds an idle store and may open the next change. A successful save
// also clears the message of an earlier failure.
void ResearchStore::endChange(const ResearchDone& saved, const std::function<void(bool)>& done)
{
    if (saved.succeeded())
        setErrorMessage(std::nullopt);
    else
        setResearchFailure(*this, saved.error);
    setBusy(false);
    if (done)
        done(saved.succeeded());
}

// Runs the step with the store already busy and the old message cleared. Here done is called only
// when the change is refused; once the step has started, it must itself lift the busy state and
// tell its caller, for instance through endChange.
void ResearchStore::openBusyChange(std::function<void()> then, std::function<void()> done)
{
    QPointer<ResearchStore> self(this);
    openChange(
        [self, then] {
            self->setBusy(true);
            self->setErrorMessage(std::nullopt);
            then();
        },
        [done](bool) {
            if (done)
                done();
        });
}

// The new title reaches the list only through persistDossier, after the save has succeeded, so a
// failed save leaves the old title in place. The same done serves as the refusal callback; it may
// be empty, since openChange and endChange both test it.
void ResearchStore::renameDossier(const QUuid& dossierID, const QString& title, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchStore> self(this);
    openChange(
        [self, dossierID, title, done] {
            // The collection is looked up after the flush and not before, because saving pending
            // edits can replace the list and leave an older iterator dangling.
            const auto known = std::ranges::find_if(self->m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
            const QString trimmed = trimmedText(title);
            // An unknown id or a title of nothing but blanks ends here with false. The store has
            // not been set busy yet, so there is nothing to undo, and the message on screen stays
            // as it was.
            if (known == self->m_dossiers.end() || trimmed.isEmpty()) {
                if (done)
                    done(false);
                return;
            }
            self->setBusy(true);
            ResearchDossier copy = *known;
            copy.title = trimmed;
            self->persistDossier(copy, [self, done](ResearchDone saved) {
                if (self)
                    self->endChange(saved, done);
            });
        },
        done);
}

// Writing a changed collection

void ResearchStore::persistDossier(const ResearchDossier& dossier, Completion<std::monostate> done)
{
    QM_EXPECT_MAIN_THREAD();
    // The caller's dossier keeps its old updatedAt. The stamped copy is the one that goes both to
    // the repository and into the list, so the two agree.
    ResearchDossier copy = dossier;
    copy.updatedAt = nowSeconds();
    QPointer<ResearchStore> self(this);
    m_repository.performVoid([copy](ResearchRepository& repository) { repository.saveDossier(copy); },
                             [self, copy, done = std::move(done)](ResearchDone outcome) {
                                 // The list in memory follows the repository: it changes only
                                 // after a successful save. On failure the list stays untouched
                                 // and only done learns of the error.
                                 if (self && outcome.succeeded()) {
                                     std::vector<ResearchDossier> dossiers = self->m_dossiers;
                                     const auto known = std::ranges::find_if(
                                         dossiers, [&](const ResearchDossier& d) { return d.id == copy.id; });
                                     // A known collection is replaced where it stands, and a new
                                     // one goes to the front. With A and B in the list, saving B
                                     // keeps the order A, B, while saving a new C gives C, A, B.
                                     if (known != dossiers.end())
                                         *known = copy;
                                     else
                                         dossiers.insert(dossiers.begin(), copy);
                                     self->setDossiers(std::move(dossiers));
                                 }
                                 // This runs even when the store is gone, so callbacks passed in
                                 // must test their own pointer before using it. It comes after the
                                 // list update, so they can already find the saved collection
                                 // there.
                                 done(std::move(outcome));
                             });
}

// Creating a collection

void ResearchStore::createResearch(const QString& title, const QString& topic, const std::vector<QUuid>& sourceIDs,
                                   std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchStore> self(this);
    openChange(
        [self, title, topic, sourceIDs, done] {
            const QString trimmedTopic = trimmedText(topic);
            std::vector<QUuid> kept;
            std::vector<ResearchSource> sources;
            // Repeated ids and ids without a loaded source are dropped, and the first occurrence
            // sets the order. With A, B, A and an unknown X, kept becomes A, B. Both lists grow
            // together, so they stay the same length.
            for (const QUuid& id : sourceIDs) {
                if (std::ranges::find(kept, id) != kept.end())
                    continue;
                const auto source = std::ranges::find_if(self->m_sources, [&](const ResearchSource& s) { return s.id == id; });
                if (source == self->m_sources.end())
                    continue;
                kept.push_back(id);
                sources.push_back(*source);
            }
            // The limit handed to graphemeCount is one above the maximum, which leaves room for a
            // result that shows the topic is too long. A topic of exactly the maximum length still
            // passes.
            if (trimmedTopic.isEmpty() || kept.empty()
                || graphemeCount(trimmedTopic, maximumTopicCharacters + 1) > maximumTopicCharacters) {
                self->setErrorMessage(localizedFromDefaults(topicMessage));
                done(false);
                return;
            }
            self->setBusy(true);
            self->setErrorMessage(std::nullopt);
            const QString trimmedTitle = trimmedText(title);
            ResearchDossier dossier =
                newDossier(trimmedTitle.isEmpty() ? leadingGraphemes(trimmedTopic, titleCharactersFromTopic) : trimmedTitle,
                           trimmedTopic, std::move(kept), self->nowSeconds());
            const std::optional<QString> term = ResearchRequestPlanner::countTerm(trimmedTopic);
            if (term)
                self->setProgressText(localizedFromDefaults(ResearchCounting::countingTopicKey));
            struct Prepared {
                qint64 totalChunks = 0;
                std::optional<ResearchCountResult> count;
            };
            // The work gets its own copies of the sources and the term and never touches the
            // store. Only the last callback does, after testing that the store still exists.
            self->runDetached<Prepared>(
                [sources, term](std::stop_token token) {
                    Prepared prepared{ResearchScanRunner::totalChunkCount(sources), std::nullopt};
                    throwIfCancelled(token);
                    if (term)
                        prepared.count = ResearchEngine::countResult(*term, sources, false);
                    return prepared;
                },
                {},
                [self, dossier, done](ResearchOutcome<Prepared> prepared) mutable {
                    if (!self)
                        return;
                    // Every failure after the store was set busy must come through here, or the
                    // busy state and the progress text would remain. A cancellation clears the
                    // message instead of showing one.
                    auto fail = [self, done](const std::exception_ptr& error) {
                        if (isCancellation(error))
                            self->setErrorMessage(std::nullopt);
                        else
                            setResearchFailure(*self, error);
                        self->setBusy(false);
                        self->setProgressText(QString());
                        done(false);
                    };
                    if (!prepared.succeeded()) {
                        fail(prepared.error);
                        return;
                    }
                    dossier.totalChunks = prepared.value->totalChunks;
                    if (prepared.value->count)
                        dossier.counts = {*prepared.value->count};
                    // Until this save nothing of the new collection is stored or listed, so a
                    // failure or a stop during the counting leaves no half-made entry behind.
                    self->persistDossier(dossier, [self, id = dossier.id, done, fail](ResearchDone saved) {
                        if (!self)
                            return;
                        if (!saved.succeeded()) {
                            fail(saved.error);
                            return;
                        }
                        // Selecting comes after the save because persistDossier has by then put
                        // the collection into the list; earlier, the id would have matched nothing
                        // there.
                        self->setSelectedDossierID(id);
                        self->setBusy(false);
                        self->setProgressText(QString());
                        done(true);
                    });
                });
        },
        done);
}

} // namespace qm
