// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchScanRunner.h"

#include "core/Localization.h"
#include "research/ResearchEngine.h"
#include "research/ResearchEngineFailure.h"
#include "research/ResearchFailure.h"
#include "research/repository/ResearchRepository.h"
#include "research/statistics/ResearchRequestPlanner.h"
#include "research/store/ResearchCounting.h"
#include "research/store/ResearchJob.h"
#include "research/store/ResearchModelAccess.h"
#include "research/store/ResearchKeyText.h"
#include "research/store/ResearchPartReviewer.h"
#include "research/store/ResearchStore.h"
#include "research/store/ResearchTaskReporter.h"

#include <QSet>

#include <algorithm>

namespace qm {

namespace {

std::exception_ptr researchFailure(const char* message)
{
    return std::make_exception_ptr(ResearchFailure(QString::fromUtf8(message)));
}

// The four verification failures after which the scan goes on with the next part.
bool isRecoverableReviewFailure(const std::exception_ptr& error)
{
    // `error` must hold an exception, since rethrowing a null pointer is undefined.
    try {
        std::rethrow_exception(error);
    } catch (const ResearchEngine::Failure& failure) {
        using Case = ResearchEngine::Failure::Case;
        const Case c = failure.failureCase();
        return c == Case::invalidEvidence || c == Case::quoteNotFound || c == Case::ambiguousQuote
               || c == Case::invalidResponse;
    } catch (...) {
        // Other errors, cancellation among them, are not about one part's reply and end the scan.
        return false;
    }
}

// Appends the passages not deleted by the user and not already held at the same range.
void mergePassages(ResearchDossier& dossier, const std::vector<ResearchEvidence>& found)
{
    const std::vector<QUuid> deletedList = dossier.deletedEvidenceIDs.value_or(std::vector<QUuid>{});
    const QSet<QUuid> deleted(deletedList.begin(), deletedList.end());
    for (const ResearchEvidence& passage : found) {
        if (deleted.contains(passage.id))
            continue;
        // The search includes passages added earlier in this loop, so two excerpts that yield the
        // same range leave one entry. The entry already held wins and keeps its note and tags.
        const bool held = std::ranges::any_of(dossier.evidence, [&](const ResearchEvidence& e) {
            return e.sourceID == passage.sourceID && e.startUTF16Offset == passage.startUTF16Offset
                   && e.endUTF16Offset == passage.endUTF16Offset;
        });
        if (!held)
            dossier.evidence.push_back(passage);
    }
}

} // namespace

ResearchScanRunner::ResearchScanRunner(ResearchStore& store)
    : ResearchStorePart(store), m_reviewer(std::make_unique<ResearchPartReviewer>(store))
{
}

ResearchScanRunner::~ResearchScanRunner() = default;

// The state of one running scan; every change goes to `dossier`, the copy
// that was last written.
struct ResearchScanRunner::PassageScan {
    QUuid jobID;
    std::shared_ptr<ResearchJob> job;
    ResearchDossier dossier;
    std::vector<ResearchSource> sources;
    // The parts in the order of the sources; `next` and `furthestProcessed` are indexes into this
    // list.
    std::vector<ResearchChunk> chunks;
    // The ids of the parts whose findings have been written, from earlier runs and from this one.
    QSet<QString> processed;
    // The last part an earlier run saved; parts before it that are still
    // unprocessed failed their review then and get the thorough one now.
    qint64 furthestProcessed = -1;
    Server backend;
    // Moves on after a part's outcome has been saved, so while a review runs it still points to
    // that part.
    std::size_t next = 0;

    std::stop_token token() const { return job->token(); }
};

// Background computations

qint64 ResearchScanRunner::totalChunkCount(const std::vector<ResearchSource>& sources)
{
    // Cuts the sources with the same function as collectChunks, so the total shown before a scan
    // agrees with the parts the scan will read.
    qint64 total = 0;
    for (const ResearchSource& source : sources)
        total += qint64(ResearchEngine::chunks(source).size());
    return total;
}

std::vector<ResearchChunk> ResearchScanRunner::collectChunks(const std::vector<ResearchSource>& sources)
{
    std::vector<ResearchChunk> all;
    for (const ResearchSource& source : sources) {
        std::vector<ResearchChunk> parts = ResearchEngine::chunks(source);
        all.insert(all.end(), std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
    }
    return all;
}

void ResearchScanRunner::start(bool forceCollection)
{
    QM_EXPECT_MAIN_THREAD();
    // A scan writes the whole dossier after each part, so it does not start while passage edits
    // are still unsaved.
    if (m_store.hasUnsavedEvidenceEdits()) {
        m_store.setErrorMessage(localizedFromDefaults(ResearchStore::waitForNotesMessage));
        return;
    }
    const std::optional<ResearchDossier> dossier = m_store.selectedDossier();
    if (!m_store.canStartWork() || !dossier)
        return;
    // A topic that asks for the count of a term is answered by exact counting and starts no
    // passage scan; forceCollection skips this shortcut.
    if (!forceCollection) {
        if (const std::optional<QString> term = ResearchRequestPlanner::countTerm(dossier->topic)) {
            m_store.counting().startExactCount(*dossier, *term);
            return;
        }
    }
    auto scan = std::make_shared<PassageScan>();
    // The scan works on its own copies of the dossier and the sources from here on, so a later
    // change of the selection does not redirect it.
    scan->dossier = *dossier;
    scan->sources = m_store.selectedSources();
    scan->jobID = m_store.beginJob(QString::fromUtf8(ResearchStore::preparingKey));
    // The job is handed to the store before the scan is posted, so a stop that comes between the
    // two is caught by the first check in runPassageScan.
    scan->job = std::make_shared<ResearchJob>();
    m_store.setJob(scan->job);
    QPointer<ResearchScanRunner> self(this);
    postToMainThread([self, scan] {
        // The job has to end even when the runner is gone; the other callbacks of the scan keep
        // the same rule.
        if (!self) {
            scan->job->end();
            return;
        }
        self->runPassageScan(scan);
    });
}

void ResearchScanRunner::runPassageScan(std::shared_ptr<PassageScan> scan)
{
    if (scan->token().stop_requested()) {
        failScan(scan, std::make_exception_ptr(CancellationError()));
        return;
    }
    const ResearchDossier& dossier = scan->dossier;
    // Fewer sources than ids means that one of them is missing. The versions must match because
    // the saved part ids and the review method depend on them; extraction 1 and 2 are the two that
    // scanNextPart can serve.
    if (scan->sources.size() != dossier.sourceIDs.size() || dossier.chunkingVersion != ResearchEngine::chunkingVersion
        || (dossier.extractionVersion != 1 && dossier.extractionVersion != 2)) {
        failScan(scan, researchFailure(processingVersionMessage));
        return;
    }
    QPointer<ResearchScanRunner> self(this);
    // The sources are copied into the task, which cuts them away from the main thread and gets the
    // job's stop token.
    m_store.runDetached<std::vector<ResearchChunk>>(
        [sources = scan->sources](std::stop_token) { return collectChunks(sources); }, scan->token(),
        [self, scan](ResearchOutcome<std::vector<ResearchChunk>> cut) {
            if (!self) {
                scan->job->end();
                return;
            }
            if (!cut.succeeded()) {
                self->failScan(scan, cut.error);
                return;
            }
            scan->chunks = std::move(*cut.value);
            self->scanWithChunks(scan);
        });
}

void ResearchScanRunner::scanWithChunks(std::shared_ptr<PassageScan> scan)
{
    QSet<QString> current;
    for (const ResearchChunk& chunk : scan->chunks)
        current.insert(chunk.id);
    // Saved parts that the sources no longer produce: their cutting changed.
    for (const QString& id : scan->dossier.processedChunkIDs) {
        // Going on with an id that no longer exists would mix two ways of cutting. The check also
        // keeps the processed ids a subset of the parts, which the subtraction in completeScan
        // relies on.
        if (!current.contains(id)) {
            failScan(scan, researchFailure(processingVersionMessage));
            return;
        }
    }
    ResearchDossier running = scan->dossier;
    running.status = ResearchRunStatus::running;
    running.lastError.reset();
    running.totalChunks = qint64(scan->chunks.size());
    // Capturing `this` is enough here, because saveScanState runs the continuation only after it
    // has found the runner alive.
    saveScanState(scan, std::move(running), [this, scan] {
        m_store.updateProgress(QString::fromUtf8(ResearchStore::checkingModelKey), scan->jobID);
        QPointer<ResearchScanRunner> self(this);
        m_store.model().resolveModel(scan->token(), [self, scan](ResearchOutcome<Server> resolved) {
            if (!self) {
                scan->job->end();
                return;
            }
            if (!resolved.succeeded()) {
                self->failScan(scan, resolved.error);
                return;
            }
            scan->backend = *resolved.value;
            self->scanWithBackend(scan);
        });
    });
}

void ResearchScanRunner::scanWithBackend(std::shared_ptr<PassageScan> scan)
{
    // Resolving the model can take a while, so a stop is looked for again before the model is
    // recorded.
    if (scan->token().stop_requested()) {
        failScan(scan, std::make_exception_ptr(CancellationError()));
        return;
    }
    const ResearchDossier& dossier = scan->dossier;
    const QString& model = scan->backend.model;
    const bool hasSavedParts = !dossier.processedChunkIDs.isEmpty();
    // Passages of one collection come from one model at one version.
    if (hasSavedParts && dossier.modelLabel && *dossier.modelLabel != model) {
        failScan(scan, researchFailure(modelChangedMessage));
        return;
    }
    const std::optional<QString> pin = m_store.model().pinnedModelRevision(model);
    // The comparison is between optionals: a saved revision against no pin counts as a change too.
    // A dossier without a saved revision passes and gets the present one below.
    if (hasSavedParts && dossier.modelRevision && pin != dossier.modelRevision) {
        failScan(scan, researchFailure(modelVersionChangedMessage));
        return;
    }
    // This second write records the model before the first part is reviewed, so a later run can
    // compare against it.
    ResearchDossier running = dossier;
    running.status = ResearchRunStatus::running;
    running.lastError.reset();
    running.totalChunks = qint64(scan->chunks.size());
    running.modelLabel = model;
    running.modelRevision = pin;
    saveScanState(scan, std::move(running), [this, scan] {
        const QStringList& saved = scan->dossier.processedChunkIDs;
        scan->processed = QSet<QString>(saved.begin(), saved.end());
        // Keeps the highest index already saved. With six parts and 0, 1 and 3 saved it ends at 3,
        // so part 2 gets the thorough review and parts 4 and 5 the first one.
        for (std::size_t i = 0; i < scan->chunks.size(); ++i) {
            if (scan->processed.contains(scan->chunks[i].id))
                scan->furthestProcessed = qint64(i);
        }
        scanNextPart(scan);
    });
}

void ResearchScanRunner::scanNextPart(std::shared_ptr<PassageScan> scan)
{
    // Parts saved by an earlier run are passed over without a request; a part that failed in this
    // run is behind `next` and is not met again.
    while (scan->next < scan->chunks.size() && scan->processed.contains(scan->chunks[scan->next].id))
        ++scan->next;
    if (scan->next >= scan->chunks.size()) {
        completeScan(scan);
        return;
    }
    if (scan->token().stop_requested()) {
        failScan(scan, std::make_exception_ptr(CancellationError()));
        return;
    }
    const std::size_t index = scan->next;
    const ResearchChunk& part = scan->chunks[index];
    const auto source = std::ranges::find_if(scan->sources, [&](const ResearchSource& s) { return s.id == part.sourceID; });
    if (source == scan->sources.end()) {
        failScan(scan, researchFailure(ResearchStore::sourceMissingMessage));
        return;
    }
    // The index counts from 0 and the progress text from 1, so index 2 of six parts is shown as 3
    // of 6.
    m_store.updateProgress(researchKeyText(readingPartKey, {qint64(index) + 1, qint64(scan->chunks.size())}), scan->jobID);
    // The mark stays fixed during a run. It is -1 when nothing was saved, so a first run uses the
    // first policy throughout, and a part that fails now can get the thorough one in a later run.
    const CompletionPolicy policy = qint64(index) < scan->furthestProcessed ? ResearchPartReviewer::thoroughReviewPolicy : ResearchPartReviewer::firstReviewPolicy;
    const ResearchPartReviewer::ReviewMethod method =
        scan->dossier.extractionVersion == 2 ? ResearchPartReviewer::ReviewMethod::passageSelection : ResearchPartReviewer::ReviewMethod::quotationExtraction;
    QPointer<ResearchScanRunner> self(this);
    // A whole part may be split, hence the `true`.
    reviewer().reviewPart(part, *source, scan->dossier.topic, method, scan->backend, scan->jobID, policy, true, scan->token(),
               [self, scan](ResearchOutcome<std::vector<ResearchEvidence>> reviewed) {
                   if (!self) {
                       scan->job->end();
                       return;
                   }
                   self->scanPartReviewed(scan, std::move(reviewed));
               });
}

void ResearchScanRunner::scanPartReviewed(std::shared_ptr<PassageScan> scan,
                                     ResearchOutcome<std::vector<ResearchEvidence>> reviewed)
{
    // Taken before the saving starts, while `next` still points to the reviewed part.
    const QString partID = scan->chunks[scan->next].id;
    if (reviewed.succeeded()) {
        // The part's changes go to a copy; the working dossier follows only once it is written.
        ResearchDossier copy = scan->dossier;
        mergePassages(copy, *reviewed.value);
        // The passages and the part's id go into the same write, so an interruption cannot save
        // one without the other. A part without passages is marked as well and is not read again.
        copy.processedChunkIDs.append(partID);
        m_store.updateProgress(QString::fromUtf8(savingFindingsKey), scan->jobID);
        saveScanState(scan, std::move(copy), [this, scan, partID] {
            scan->processed.insert(partID);
            ++scan->next;
            scanNextPart(scan);
        });
        return;
    }
    if (!isRecoverableReviewFailure(reviewed.error)) {
        failScan(scan, reviewed.error);
        return;
    }
    // A part that failed its verification after a stop ends the scan as cancelled instead of
    // leaving an error in the dossier.
    if (scan->token().stop_requested()) {
        failScan(scan, std::make_exception_ptr(CancellationError()));
        return;
    }
    // The part stays unprocessed, so a later run reviews it again.
    ResearchDossier copy = scan->dossier;
    // The part's id is not added, but the message is saved at once, so it is there even if the
    // scan is cut off later. completeScan replaces it.
    copy.lastError = ResearchStore::userMessage(reviewed.error);
    saveScanState(scan, std::move(copy), [this, scan] {
        m_store.updateProgress(QString::fromUtf8(anotherReviewKey), scan->jobID);
        // Steps past the failed part; without this the scan would review it over and over.
        ++scan->next;
        scanNextPart(scan);
    });
}

void ResearchScanRunner::completeScan(std::shared_ptr<PassageScan> scan)
{
    if (scan->token().stop_requested()) {
        failScan(scan, std::make_exception_ptr(CancellationError()));
        return;
    }
    // With ten parts and eight processed, two remain unverified and the run ends as failed. The
    // findings of the eight stay saved, and the next start reviews the other two.
    const qint64 unverified = qint64(scan->chunks.size()) - qint64(scan->processed.size());
    ResearchDossier ended = scan->dossier;
    if (unverified == 0) {
        ended.status = ResearchRunStatus::completed;
        ended.lastError.reset();
    } else {
        ended.status = ResearchRunStatus::failed;
        ended.lastError = researchKeyText(unverifiedPartsKey, {unverified});
    }
    saveScanState(scan, std::move(ended), [this, scan, unverified] {
        // The saved dossier is the source of the message, so a complete scan clears an older one.
        m_store.setErrorMessage(scan->dossier.lastError);
        if (unverified == 0)
            m_store.reports().reportSucceeded();
        else
            m_store.reports().reportFailureCode(FeedbackErrorCode::engineFailed);
        endScan(scan);
    });
}

// Writes `changed` and goes on with `then` after the write has succeeded. Callers pass a modified
// copy and leave scan->dossier alone, which therefore matches the last written state.
void ResearchScanRunner::saveScanState(std::shared_ptr<PassageScan> scan, ResearchDossier changed,
                                  std::function<void()> then)
{
    QPointer<ResearchScanRunner> self(this);
    m_store.persistDossier(changed, [self, scan, changed, then = std::move(then)](ResearchDone saved) {
        if (!self) {
            scan->job->end();
            return;
        }
        if (!saved.succeeded()) {
            // The working dossier is still the earlier one here, so failScan does not carry the
            // unwritten change along.
            self->failScan(scan, saved.error);
            return;
        }
        scan->dossier = changed;
        then();
    });
}

void ResearchScanRunner::failScan(std::shared_ptr<PassageScan> scan, const std::exception_ptr& error)
{
    // An error of another type counts as a cancellation too once a stop was requested, since the
    // stop may have caused it.
    const bool cancelled = isCancellation(error) || scan->token().stop_requested();
    // Starts from the last written state: findings of a part that was not saved are left out, and
    // that part is reviewed again later.
    ResearchDossier ended = scan->dossier;
    ended.status = cancelled ? ResearchRunStatus::paused : ResearchRunStatus::failed;
    // A pause is not a fault, so it clears the message; a failure stores the text meant for the
    // user.
    ended.lastError = cancelled ? std::nullopt : std::optional(ResearchStore::userMessage(error));
    QPointer<ResearchScanRunner> self(this);
    // The outcome of this write is handed on with the original error and not sent back to
    // failScan, so a store that cannot write does not cause a loop.
    m_store.persistDossier(ended, [self, scan, error, cancelled](ResearchDone saved) {
        if (self)
            self->m_store.reports().endFailedJob(scan->jobID, scan->job, saved, error, cancelled);
        else
            scan->job->end();
    });
}

// The end of a completed or partly verified scan; cancelled and failed ones end through the
// reporter's endFailedJob.
void ResearchScanRunner::endScan(const std::shared_ptr<PassageScan>& scan)
{
    m_store.finishJob(scan->jobID);
    scan->job->end();
}

} // namespace qm
