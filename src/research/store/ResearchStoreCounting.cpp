// SPDX-License-Identifier: GPL-3.0-or-later
// Counting one term for the selected collection, the exact-count run of a
// count topic, taking over sources saved elsewhere, and the reports of
// finished and failed research tasks.
#include "research/store/ResearchStore.h"

#include "core/Localization.h"
#include "core/roles/ProductHealthControl.h"
#include "research/ResearchEngine.h"
#include "research/ResearchFailure.h"
#include "research/repository/ResearchRepository.h"
#include "research/statistics/ResearchMatchingCountResult.h"
#include "research/store/ResearchJob.h"

#include <QSet>

#include <algorithm>

namespace qm {

void ResearchStore::reportSucceeded()
{
    // The health service is optional twice over: the getter may be unset, and it may return null.
    // Either way the report is dropped. The posted task holds the service itself and not the
    // store, so it stays valid if the store goes first.
    const std::shared_ptr<ProductHealthControl> health = m_deps.productHealth ? m_deps.productHealth() : nullptr;
    if (!health)
        return;
    // A task of its own, so a report never runs inside the entry's step.
    postToMainThread([health] { health->reportTaskSucceeded(FeedbackContext::research); });
}

// The error is first turned into a feedback code by the injected function; an error for which that
// gives no code is not reported. Unlike a success, a failure is reported directly in the caller's
// step.
void ResearchStore::reportFailure(const std::exception_ptr& error)
{
    const std::shared_ptr<ProductHealthControl> health = m_deps.productHealth ? m_deps.productHealth() : nullptr;
    if (!health || !m_deps.feedbackErrorCode)
        return;
    if (const std::optional<FeedbackErrorCode> code = m_deps.feedbackErrorCode(error))
        health->reportOperationFailure(FeedbackContext::research, *code);
}

// For callers that already hold a code: it needs no translating function, so it reports even where
// feedbackErrorCode is unset.
void ResearchStore::reportFailureCode(FeedbackErrorCode code)
{
    if (const std::shared_ptr<ProductHealthControl> health = m_deps.productHealth ? m_deps.productHealth() : nullptr)
        health->reportOperationFailure(FeedbackContext::research, code);
}

// Counting one term

void ResearchStore::countOccurrences(const QString& term, bool caseSensitive, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    // The count is saved with the collection that was selected when the change opened, even if the
    // user selects another one while it runs. The caller's done carries no outcome; it says only
    // that the attempt is over.
    QPointer<ResearchStore> self(this);
    openChange(
        [self, term, caseSensitive, done] {
            const std::optional<ResearchDossier> dossier = self->selectedDossier();
            if (!dossier) {
                if (done)
                    done();
                return;
            }
            const std::vector<ResearchSource> sources = self->selectedSources();
            // selectedSources leaves out what it can't find, so fewer records than ids means a
            // source is missing. With three ids and two records the count is refused, as a total
            // over part of the collection would look complete.
            if (sources.size() < dossier->sourceIDs.size()) {
                self->setErrorMessage(localizedFromDefaults(QString::fromUtf8(sourceMissingMessage)));
                if (done)
                    done();
                return;
            }
            self->setBusy(true);
            self->setErrorMessage(std::nullopt);
            // Shared by a failed count, a collection that has vanished and a failed save. A
            // cancellation is no failure: it shows no message and isn't reported, but it still
            // lifts the busy state and calls done.
            auto fail = [self, done](const std::exception_ptr& error) {
                if (!isCancellation(error)) {
                    self->setErrorMessage(userMessage(error));
                    self->reportFailure(error);
                } else {
                    self->setErrorMessage(std::nullopt);
                }
                self->setBusy(false);
                if (done)
                    done();
            };
            self->runDetached<ResearchCountResult>(
                [term, sources, caseSensitive](std::stop_token) {
                    return ResearchEngine::countResult(term, sources, caseSensitive);
                },
                {},
                [self, dossierID = dossier->id, done, fail](ResearchOutcome<ResearchCountResult> counted) {
                    if (!self)
                        return;
                    // The collection is found again by id, since the list may have been replaced
                    // while the count ran. If the count failed and the collection is gone as well,
                    // the error of the count is the one shown.
                    const auto known = std::ranges::find_if(self->m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
                    if (!counted.succeeded() || known == self->m_dossiers.end()) {
                        fail(counted.succeeded() ? std::make_exception_ptr(ResearchFailure(QString::fromUtf8(dossierNotFoundMessage)))
                                                 : counted.error);
                        return;
                    }
                    // The result is added to the collection as it stands now, not to the copy from
                    // before the count, so changes made in between are kept. Counting the same
                    // term twice stores two entries.
                    ResearchDossier copy = *known;
                    copy.counts.push_back(*counted.value);
                    self->persistDossier(copy, [self, done, fail](ResearchDone saved) {
                        if (!self)
                            return;
                        if (!saved.succeeded()) {
                            fail(saved.error);
                            return;
                        }
                        // Success is reported only once the count is saved; a count that was made
                        // but couldn't be stored is reported as a failure through fail.
                        self->reportSucceeded();
                        self->setBusy(false);
                        if (done)
                            done();
                    });
                });
        },
        [done](bool) {
            if (done)
                done();
        });
}

// The exact-count run

void ResearchStore::startExactCount(const ResearchDossier& dossier, const QString& term)
{
    QM_EXPECT_MAIN_THREAD();
    // The sources are copied now, while the selection is still the one the caller acted on; the
    // run itself starts in a later step.
    std::vector<ResearchSource> sources = selectedSources();
    const QUuid jobID = beginJob(QString::fromUtf8(countingTopicKey));
    // The job carries the stop token for the run. It is set before the run is posted, so a stop
    // asked for in between is already visible when the run begins.
    auto job = std::make_shared<ResearchJob>();
    setJob(job);
    QPointer<ResearchStore> self(this);
    postToMainThread([self, job, jobID, dossier, term, sources = std::move(sources)]() mutable {
        if (!self) {
            // With the store gone, endExactCount can't run, so the job has to be ended here.
            job->end();
            return;
        }
        self->runExactCount(jobID, dossier, term, std::move(sources), job->token());
    });
}

// The run ends in endExactCount on every path as long as the store exists; a new early return must
// go there too, or the job stays open.
void ResearchStore::runExactCount(const QUuid& jobID, const ResearchDossier& dossier, const QString& term,
                                  std::vector<ResearchSource> sources, std::stop_token token)
{
    // Catches a stop that came after startExactCount returned but before this step had its turn.
    if (token.stop_requested()) {
        endExactCount(jobID, std::make_exception_ptr(CancellationError()), token);
        return;
    }
    if (sources.size() != dossier.sourceIDs.size()) {
        endExactCount(jobID, std::make_exception_ptr(ResearchFailure(QString::fromUtf8(sourceMissingMessage))), token);
        return;
    }
    // The count on screen already answers the topic.
    if (matchingCountResult(dossier)) {
        // No error and no new count: the job simply closes, and nothing is saved or reported as a
        // success.
        endExactCount(jobID, nullptr, token);
        return;
    }
    QPointer<ResearchStore> self(this);
    runDetached<ResearchCountResult>(
        [term, sources = std::move(sources)](std::stop_token) { return ResearchEngine::countResult(term, sources, false); },
        token,
        [self, jobID, dossier, token](ResearchOutcome<ResearchCountResult> counted) {
            if (!self)
                return;
            // A count that finishes after a stop is thrown away and treated as cancelled, so
            // nothing is saved that the user has called off.
            if (!counted.succeeded() || token.stop_requested()) {
                self->endExactCount(jobID, counted.succeeded() ? std::make_exception_ptr(CancellationError()) : counted.error,
                                    token);
                return;
            }
            ResearchDossier copy = dossier;
            copy.counts.push_back(*counted.value);
            self->updateProgress(QString::fromUtf8(savingCountKey), jobID);
            self->persistDossier(copy, [self, jobID, token](ResearchDone saved) {
                if (!self)
                    return;
                if (saved.succeeded())
                    self->reportSucceeded();
                // After a good save the error is expected to be null, which endExactCount takes as
                // a quiet ending.
                self->endExactCount(jobID, saved.error, token);
            });
        });
}

// Shows and reports an error only if it is no cancellation and no stop was asked for. A read error
// that arrives after a stop, for example, stays silent, though the job is still closed.
void ResearchStore::endExactCount(const QUuid& jobID, const std::exception_ptr& error, std::stop_token token)
{
    if (error && !isCancellation(error) && !token.stop_requested()) {
        setErrorMessage(userMessage(error));
        reportFailure(error);
    }
    // The job is taken before finishJob, so ending it doesn't depend on what that call leaves in
    // m_job. If another job has become active meanwhile, the ids differ and that job is left
    // alone.
    const std::shared_ptr<ResearchJob> job = m_activeJobID == jobID ? m_job : nullptr;
    finishJob(jobID);
    if (job)
        job->end();
}

// Taking over saved sources

void ResearchStore::adoptSource(const std::vector<QUuid>& sourceIDs, Completion<std::monostate> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (!canStartWork()) {
        done({std::nullopt, std::make_exception_ptr(ResearchFailure(QString::fromUtf8(busyMessage)))});
        return;
    }
    // Repeats are removed with the first occurrence kept, so A, B, A is read as A, B and no source
    // is fetched twice.
    std::vector<QUuid> distinct;
    for (const QUuid& id : sourceIDs) {
        if (std::ranges::find(distinct, id) == distinct.end())
            distinct.push_back(id);
    }
    adoptNext(std::move(distinct), 0, std::move(done));
}

// Takes over one source per call and calls itself with the next index once the read is done, so
// the sources arrive strictly in order. Each is listed at once: if the second of three fails, the
// first stays, the third is never read and done gets the error.
void ResearchStore::adoptNext(std::vector<QUuid> ids, std::size_t index, Completion<std::monostate> done)
{
    // An empty list lands here on the first call and counts as success.
    if (index >= ids.size()) {
        done({std::monostate{}, nullptr});
        return;
    }
    // The id is copied out because the whole list is moved into the callback below.
    const QUuid id = ids[index];
    QPointer<ResearchStore> self(this);
    m_repository.perform(
        [id](ResearchRepository& repository) { return repository.storedSource(id); },
        [self, ids = std::move(ids), index, done = std::move(done)](ResearchOutcome<std::optional<ResearchSource>> read) mutable {
            if (!self) {
                done({std::nullopt, std::make_exception_ptr(CancellationError())});
                return;
            }
            if (!read.succeeded()) {
                done({std::nullopt, read.error});
                return;
            }
            // Two separate cases: the read itself may fail, which is handled above, or it may
            // succeed and find no such source, which leaves the inner optional empty.
            if (!*read.value) {
                done({std::nullopt, std::make_exception_ptr(ResearchFailure(QString::fromUtf8(sourceMissingMessage)))});
                return;
            }
            const ResearchSource& record = **read.value;
            // The list is copied after the read, so sources added while it ran are not lost.
            std::vector<ResearchSource> sources = self->m_sources;
            const auto known = std::ranges::find_if(sources, [&](const ResearchSource& s) { return s.id == record.id; });
            if (known != sources.end()) {
                // A source already loaded may be refreshed, but its text and digest must be the
                // same. Evidence and counts made from the old text would otherwise stand beside a
                // different one, so a mismatch stops the whole takeover.
                if (known->digest != record.digest || known->text != record.text) {
                    done({std::nullopt, std::make_exception_ptr(ResearchFailure(
                                            QString::fromLatin1(ResearchRepository::snapshotChangedMessage)))});
                    return;
                }
                *known = record;
            } else {
                // New sources go to the front one at a time, so taking over A and then B leaves B
                // before A.
                sources.insert(sources.begin(), record);
            }
            self->setSources(std::move(sources));
            self->adoptNext(std::move(ids), index + 1, std::move(done));
        });
}

} // namespace qm
