// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchAnalysisRunner.h"

#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "research/ResearchAnalysisEngine.h"
#include "research/ResearchFailure.h"
#include "research/ResearchText.h"
#include "research/store/ResearchJob.h"
#include "research/store/ResearchModelAccess.h"
#include "research/store/ResearchKeyText.h"
#include "research/store/ResearchScanRunner.h"
#include "research/store/ResearchStore.h"
#include "research/store/ResearchTaskReporter.h"

#include <QJsonArray>

#include <algorithm>

namespace qm {

namespace {

// Drives an analysis through a chain of asynchronous steps, each of which changes the checkpoint,
// saves it and then lets analysisStep choose the next one from what the checkpoint holds. start
// builds a new checkpoint and resume takes an old one; both go through launchAnalysis, runAnalysis
// and analysisWithBackend, which check version, sources, model and batches before any prompt is
// sent. The steps share one AnalysisRun, kept alive by the callbacks. Errors and stops meet in
// failAnalysis, which saves the checkpoint before the job ends.
std::exception_ptr researchFailure(const char* message)
{
    return std::make_exception_ptr(ResearchFailure(QString::fromUtf8(message)));
}

std::exception_ptr cancelled()
{
    return std::make_exception_ptr(CancellationError());
}

QStringList nonEmpty(const QStringList& parts)
{
    QStringList drafts;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            drafts.append(part);
    }
    return drafts;
}

// Measured as the JSON text of the drafts, so quotes and escapes count towards the length too.
qsizetype draftsLength(const QStringList& drafts)
{
    return graphemeCount(ResearchAnalysisEngine::jsonText(QJsonObject{{"drafts", QJsonArray::fromStringList(drafts)}}));
}

// Whether a finished round did not bring the consolidation closer to one text.
bool roundDidNotConverge(const ResearchAnalysisWork& work)
{
    // reductionRound is tested before completeRound raises it, so a round that begins at 11 may
    // still finish and one that begins at 12 is refused.
    if (work.reductionInput.isEmpty() || work.reductionOutput.isEmpty()
        || work.reductionRound >= ResearchAnalysisRunner::maximumConsolidationRounds)
        return true;
    if (std::ranges::any_of(work.reductionOutput, [](const QString& text) { return trimmedText(text).isEmpty(); }))
        return true;
    // Fewer texts or a shorter total is enough progress. Four drafts that become three pass at any
    // length; four that stay four pass only if their total length shrank.
    return work.reductionOutput.size() >= work.reductionInput.size()
           && draftsLength(work.reductionOutput) >= draftsLength(work.reductionInput);
}

// Every passage still comes from the source text it was saved from.
bool sourcesMatch(const ResearchAnalysisWork& work, const std::vector<ResearchSource>& sources)
{
    // launchAnalysis copies only sources that have a saved context, so a source that has left the
    // store shows up here as a smaller count.
    if (sources.size() != work.sourceContexts.size())
        return false;
    // A passage without a saved digest needs only its source to be present; one with a digest also
    // needs the text to be unchanged.
    return std::ranges::all_of(work.evidence, [&](const ResearchEvidence& passage) {
        return std::ranges::any_of(sources, [&](const ResearchSource& source) {
            return source.id == passage.sourceID && (!passage.sourceDigest || source.digest == *passage.sourceDigest);
        });
    });
}

} // namespace

ResearchAnalysisRunner::ResearchAnalysisRunner(ResearchStore& store) : ResearchStorePart(store) {}

ResearchAnalysisRunner::~ResearchAnalysisRunner() = default;

// One run of an analysis: the collection as last written, the analysis
// record and the checkpoint it advances, its sources, model and batches.
struct ResearchAnalysisRunner::AnalysisRun {
    QUuid jobID;
    std::shared_ptr<ResearchJob> job;
    // Replaced only after a successful save, and the base for the next one.
    ResearchDossier dossier;
    ResearchAnalysis analysis;
    // Runs ahead of analysis.work between saves; saveAnalysisCheckpoint copies it across.
    ResearchAnalysisWork work;
    std::vector<ResearchSource> sources;
    Server backend;
    // Not part of the checkpoint but rebuilt on each launch. The batch at index i belongs to the
    // draft at work.parts[i].
    std::vector<ResearchAnalysisEngine::Batch> batches;

    std::stop_token token() const { return job->token(); }
};

QString ResearchAnalysisRunner::analysisText(const ResearchAnalysisWork& work)
{
    const QStringList drafts = nonEmpty(work.parts);
    // An empty part is a batch that was analyzed and gave no text. Five parts of which two are
    // empty read as five analyzed and two without evidence.
    const qsizetype emptyParts = work.parts.size() - drafts.size();
    QString text = localizedFromDefaults("AI interpretation draft. Check the cited passages.") + u"\n\n"_qs;
    text += researchKeyText("Analysis snapshot: %d of %d parts reviewed; %d passages included.",
                     {work.scanProcessed, work.scanTotal, qint64(work.evidence.size())});
    text += u'\n' + researchKeyText("Evidence batches analyzed: %d of %d.", {qint64(work.parts.size()), work.batchCount});
    if (emptyParts > 0)
        text += u'\n' + researchKeyText("Batches without evidence for this question: %d.", {qint64(emptyParts)});
    text += u"\n\n"_qs;
    if (work.status == ResearchRunStatus::completed && drafts.isEmpty())
        text += localizedFromDefaults("The selected passages do not provide enough evidence to answer this question.");
    // The text is rebuilt at each save, so the notice about a missing summary also appears while
    // drafts are still waiting to be consolidated.
    if (work.summary)
        text += *work.summary + u"\n\n"_qs;
    else if (drafts.size() >= 2)
        text += localizedFromDefaults("No combined summary is included. Review the separate analysis parts.") + u"\n\n"_qs;
    QStringList blocks;
    for (qsizetype i = 0; i < work.parts.size(); ++i) {
        if (work.parts[i].isEmpty())
            continue;
        // The heading takes its number from the position among all parts, so when the second is
        // empty the blocks are numbered 1 and 3. An analysis with a single batch needs no heading.
        blocks.append(work.batchCount == 1 ? work.parts[i]
                                           : u"### "_qs + localizedFromDefaults("Analysis part") + u' ' + QString::number(i + 1)
                                                 + u"\n\n"_qs + work.parts[i]);
    }
    text += blocks.join(u"\n\n"_qs);
    if (work.lastError)
        text += u"\n\n"_qs + *work.lastError;
    return text;
}

// Starting and resuming

void ResearchAnalysisRunner::start(const QString& question)
{
    QM_EXPECT_MAIN_THREAD();
    const std::optional<ResearchDossier> dossier = m_store.selectedDossier();
    if (!m_store.canStartWork() || !dossier)
        return;
    // The run works on a copy of the collection and writes that copy back at each save, so pending
    // note edits have to be settled before the copy is taken.
    if (m_store.hasUnsavedEvidenceEdits()) {
        m_store.setErrorMessage(localizedFromDefaults(ResearchStore::waitForNotesMessage));
        return;
    }
    const QString trimmed = trimmedText(question);
    std::vector<ResearchEvidence> included;
    std::ranges::copy_if(dossier->evidence, std::back_inserter(included),
                         [](const ResearchEvidence& passage) { return passage.isIncluded; });
    // Counting up to one past the limit is enough here: a result of 4001 already shows that the
    // question is too long.
    if (trimmed.isEmpty() || included.empty()
        || graphemeCount(trimmed, maximumQuestionCharacters + 1) > maximumQuestionCharacters) {
        m_store.setErrorMessage(localizedFromDefaults(analysisQuestionMessage));
        return;
    }
    ResearchAnalysisWork work;
    work.algorithmVersion = 2;
    work.status = ResearchRunStatus::running;
    for (const ResearchSource& source : m_store.selectedSources())
        work.sourceContexts.push_back({source.id, source.displayName, source.bibliography});
    work.scanProcessed = dossier->processedChunkIDs.size();
    work.scanTotal = dossier->totalChunks;
    // Only the number of batches is kept. analysisWithBackend splits the same evidence with the
    // same budget again and compares the result with this number.
    work.batchCount = qint64(ResearchAnalysisEngine::batchEvidence(included, analysisBatchBudget).size());
    work.evidence = std::move(included);
    ResearchAnalysis analysis;
    analysis.id = QUuid::createUuid();
    analysis.question = trimmed;
    analysis.createdAt = m_store.nowSeconds();
    analysis.work = std::move(work);
    launchAnalysis(*dossier, analysis);
}

void ResearchAnalysisRunner::resume(const QUuid& analysisID)
{
    QM_EXPECT_MAIN_THREAD();
    const std::optional<ResearchDossier> dossier = m_store.selectedDossier();
    if (!m_store.canStartWork() || !dossier)
        return;
    const auto analysis = std::ranges::find_if(dossier->analyses, [&](const ResearchAnalysis& a) { return a.id == analysisID; });
    // Paused and failed analyses can go on from their checkpoint; a completed one, or one that has
    // no checkpoint, is left alone without a message.
    if (analysis == dossier->analyses.end() || !analysis->work || analysis->work->status == ResearchRunStatus::completed)
        return;
    if (m_store.hasUnsavedEvidenceEdits()) {
        m_store.setErrorMessage(localizedFromDefaults(ResearchStore::waitForNotesMessage));
        return;
    }
    launchAnalysis(*dossier, *analysis);
}

// Gathers what the run needs into one shared object and registers the job, then posts the first
// step, so the caller is not held up by it. A new analysis is not yet in the dossier passed here;
// the first save appends it.
void ResearchAnalysisRunner::launchAnalysis(const ResearchDossier& dossier, const ResearchAnalysis& analysis)
{
    if (!analysis.work)
        return;
    auto run = std::make_shared<AnalysisRun>();
    run->dossier = dossier;
    run->analysis = analysis;
    run->work = *analysis.work;
    // The prompts name each source as it was when the analysis started.
    for (const ResearchSource& source : m_store.m_sources) {
        const auto context = std::ranges::find_if(run->work.sourceContexts, [&](const ResearchAnalysisSourceContext& c) {
            return c.sourceID == source.id;
        });
        // A source without a saved context was not in the collection when the analysis started, so
        // it stays out of the prompts and out of the comparison in sourcesMatch.
        if (context == run->work.sourceContexts.end())
            continue;
        ResearchSource named = source;
        named.displayName = context->displayName;
        named.bibliography = context->bibliography;
        run->sources.push_back(std::move(named));
    }
    run->jobID = m_store.beginJob(QString::fromUtf8(preparingAnalysisKey));
    run->job = std::make_shared<ResearchJob>();
    m_store.setJob(run->job);
    QPointer<ResearchAnalysisRunner> self(this);
    postToMainThread([self, run] {
        if (!self) {
            run->job->end();
            return;
        }
        self->runAnalysis(run);
    });
}

// The run

void ResearchAnalysisRunner::runAnalysis(std::shared_ptr<AnalysisRun> run)
{
    // A stop may arrive between the post and this call. It goes through failAnalysis like any
    // other stop, so the checkpoint is saved as paused.
    if (run->token().stop_requested()) {
        failAnalysis(run, cancelled());
        return;
    }
    // A resumed checkpoint carries the version it was started with; new ones get 2, and 1 is still
    // accepted.
    if (run->work.algorithmVersion != 1 && run->work.algorithmVersion != 2) {
        failAnalysis(run, researchFailure(analysisVersionMessage));
        return;
    }
    if (!sourcesMatch(run->work, run->sources)) {
        failAnalysis(run, researchFailure(ResearchStore::sourceMissingMessage));
        return;
    }
    // A resumed run may still hold the failed state and message of its last attempt. Clearing both
    // before the save keeps the old error out of the rebuilt text.
    run->work.status = ResearchRunStatus::running;
    run->work.lastError.reset();
    saveAnalysisStep(run, [this, run] {
        m_store.updateProgress(QString::fromUtf8(ResearchStore::checkingModelKey), run->jobID);
        QPointer<ResearchAnalysisRunner> self(this);
        m_store.model().resolveModel(run->token(), [self, run](ResearchOutcome<Server> resolved) {
            if (!self) {
                run->job->end();
                return;
            }
            // A stop wins over a model that was resolved in the meantime and is passed on as a
            // cancellation.
            if (!resolved.succeeded() || run->token().stop_requested()) {
                self->failAnalysis(run, resolved.succeeded() ? cancelled() : resolved.error);
                return;
            }
            run->backend = *resolved.value;
            self->analysisWithBackend(run);
        });
    });
}

void ResearchAnalysisRunner::analysisWithBackend(std::shared_ptr<AnalysisRun> run)
{
    ResearchAnalysisWork& work = run->work;
    const QString& model = run->backend.model;
    // Drafts of one analysis come from one model at one version.
    if (!work.modelLabel.isEmpty() && work.modelLabel != model) {
        failAnalysis(run, researchFailure(analysisModelChangedMessage));
        return;
    }
    const std::optional<QString> pin = m_store.model().pinnedModelRevision(model);
    // A checkpoint that has a revision also fails when the model has no pinned revision now. One
    // without a revision takes whatever is pinned at this point.
    if (work.modelRevision && pin != work.modelRevision) {
        failAnalysis(run, researchFailure(analysisModelVersionMessage));
        return;
    }
    work.modelLabel = model;
    work.modelRevision = pin;
    work.status = ResearchRunStatus::running;
    work.lastError.reset();
    run->batches = ResearchAnalysisEngine::batchEvidence(work.evidence, analysisBatchBudget);
    // Drafts are matched to batches by position, so a different split would attach saved drafts to
    // the wrong passages. More parts than batches cannot be continued either.
    if (qint64(run->batches.size()) != work.batchCount || work.batchCount < qint64(work.parts.size())) {
        failAnalysis(run, researchFailure(analysisVersionMessage));
        return;
    }
    saveAnalysisStep(run, [this, run] { analysisStep(run); });
}

// Exactly one step of the checkpoint: the next draft, the next group of the
// round, the end of the round, or the finish.
void ResearchAnalysisRunner::analysisStep(std::shared_ptr<AnalysisRun> run)
{
    ResearchAnalysisWork& work = run->work;
    // The number of parts is also the index of the next batch: with three batches and one part
    // saved, the batch at index 1 is drafted next.
    if (qint64(work.parts.size()) < work.batchCount) {
        draftBatch(run);
        return;
    }
    const QStringList drafts = nonEmpty(work.parts);
    // With no draft or just one there is nothing to combine, so the analysis finishes without a
    // summary.
    if (drafts.size() < 2) {
        finishAnalysis(run);
        return;
    }
    // Only the first round starts from the drafts. Later rounds, and a run resumed during one,
    // keep the input already in the checkpoint.
    if (work.reductionInput.isEmpty())
        work.reductionInput = drafts;
    // completeRound saves the summary before the analysis is marked completed. A run resumed
    // between those two saves finishes here instead of consolidating the same input again.
    if (work.summary) {
        finishAnalysis(run);
        return;
    }
    std::vector<QStringList> groups;
    try {
        // The groups are worked out afresh at each step, so reductionInput must not change within
        // a round; otherwise the saved outputs would no longer line up with their groups.
        groups = ResearchAnalysisEngine::batchDrafts(work.reductionInput, analysisBatchBudget);
    } catch (...) {
        failAnalysis(run, std::current_exception());
        return;
    }
    // Both the number of groups finished and the index of the next one. With three groups and one
    // output, the group at index 1 follows; with three outputs the round is complete.
    const qsizetype done = work.reductionOutput.size();
    if (qsizetype(groups.size()) < done) {
        failAnalysis(run, researchFailure(analysisVersionMessage));
        return;
    }
    if (qsizetype(groups.size()) > done)
        consolidateGroup(run, groups[std::size_t(done)], done, qsizetype(groups.size()));
    else
        completeRound(run);
}

void ResearchAnalysisRunner::draftBatch(std::shared_ptr<AnalysisRun> run)
{
    if (run->token().stop_requested()) {
        failAnalysis(run, cancelled());
        return;
    }
    const ResearchAnalysisWork& work = run->work;
    const std::size_t index = std::size_t(work.parts.size());
    m_store.updateProgress(researchKeyText(analyzingPartKey, {qint64(index) + 1, work.batchCount}), run->jobID);
    const QString prompt =
        ResearchAnalysisEngine::draftPrompt(run->analysis.question, run->batches[index], run->sources);
    // A batch within its budget can still give too long a prompt, since the question and source
    // details are added to it. The limit is checked before the request is sent.
    if (graphemeCount(prompt, maximumDraftPromptCharacters + 1) > maximumDraftPromptCharacters) {
        failAnalysis(run, researchFailure(passageTooLongMessage));
        return;
    }
    askForAnalysis(run, prompt, [this, run, index](const QString& reply) {
        QString draft;
        try {
            draft = ResearchAnalysisEngine::parseClaims(reply, run->batches[index]);
        } catch (...) {
            failAnalysis(run, std::current_exception());
            return;
        }
        // Appended even when empty, because the size of parts decides which batch comes next;
        // skipping it would ask for the same batch again.
        run->work.parts.append(draft);
        m_store.updateProgress(QString::fromUtf8(ResearchScanRunner::savingFindingsKey), run->jobID);
        saveAnalysisStep(run, [this, run] { analysisStep(run); });
    });
}

void ResearchAnalysisRunner::consolidateGroup(std::shared_ptr<AnalysisRun> run, QStringList group, qsizetype index,
                                     qsizetype groupCount)
{
    if (run->token().stop_requested()) {
        failAnalysis(run, cancelled());
        return;
    }
    m_store.updateProgress(researchKeyText(comparingFindingsKey, {run->work.reductionRound + 1, qint64(index) + 1, qint64(groupCount)}),
                   run->jobID);
    const std::optional<QString> prompt = ResearchAnalysisEngine::consolidationPrompt(run->analysis.question, group);
    if (!prompt) {
        failAnalysis(run, researchFailure(summaryBudgetMessage));
        return;
    }
    // The callback keeps its own copy of the group, so the reply is checked against the very
    // drafts that were in the prompt.
    askForAnalysis(run, *prompt, [this, run, group](const QString& reply) {
        QString text;
        try {
            text = ResearchAnalysisEngine::validatedClaims(reply, group, run->work.evidence);
        } catch (...) {
            failAnalysis(run, std::current_exception());
            return;
        }
        run->work.reductionOutput.append(text);
        m_store.updateProgress(QString::fromUtf8(ResearchScanRunner::savingFindingsKey), run->jobID);
        saveAnalysisStep(run, [this, run] { analysisStep(run); });
    });
}

void ResearchAnalysisRunner::completeRound(std::shared_ptr<AnalysisRun> run)
{
    ResearchAnalysisWork& work = run->work;
    if (roundDidNotConverge(work)) {
        failAnalysis(run, std::make_exception_ptr(ResearchAnalysisEngine::AnalysisError(
                              ResearchAnalysisEngine::AnalysisError::Case::synthesisNotConverging)));
        return;
    }
    // Raised only once the round has passed the check. Five drafts might become two texts, which
    // form the input of the next round, and then one, which becomes the summary.
    ++work.reductionRound;
    if (work.reductionOutput.size() == 1) {
        work.summary = work.reductionOutput.front();
    } else {
        // The output has to be copied before it is cleared. Its size of zero then makes
        // analysisStep begin the next round at the first group.
        work.reductionInput = work.reductionOutput;
        work.reductionOutput.clear();
    }
    saveAnalysisStep(run, [this, run] { analysisStep(run); });
}

void ResearchAnalysisRunner::finishAnalysis(std::shared_ptr<AnalysisRun> run)
{
    if (run->token().stop_requested()) {
        failAnalysis(run, cancelled());
        return;
    }
    // Set before the save because analysisText adds its notice about insufficient evidence only to
    // a completed analysis. Success is reported only after the save has gone through.
    run->work.status = ResearchRunStatus::completed;
    saveAnalysisStep(run, [this, run] {
        m_store.reports().reportSucceeded();
        endAnalysis(run);
    });
}

void ResearchAnalysisRunner::askForAnalysis(std::shared_ptr<AnalysisRun> run, const QString& prompt,
                                   std::function<void(QString)> then)
{
    QPointer<ResearchAnalysisRunner> self(this);
    m_store.model().generate(QString::fromUtf8(analysisSystemPrompt), prompt, run->backend, run->jobID, analysisPolicy, run->token(),
             [self, run, then = std::move(then)](ResearchOutcome<QString> reply) {
                 if (!self) {
                     run->job->end();
                     return;
                 }
                 // A reply that arrives after a stop is dropped before it touches the checkpoint,
                 // so a resumed run asks for the same batch or group again.
                 if (!reply.succeeded() || run->token().stop_requested()) {
                     self->failAnalysis(run, reply.succeeded() ? cancelled() : reply.error);
                     return;
                 }
                 self->m_store.updateProgress(QString::fromUtf8(verifyingReferencesKey), run->jobID);
                 then(*reply.value);
             });
}

// Saving and ending

void ResearchAnalysisRunner::saveAnalysisCheckpoint(std::shared_ptr<AnalysisRun> run, Completion<std::monostate> done)
{
    ResearchAnalysis analysis = run->analysis;
    analysis.text = analysisText(run->work);
    analysis.work = run->work;
    ResearchDossier copy = run->dossier;
    // The first save of a new analysis appends it; later saves replace it in place by id.
    const auto held = std::ranges::find_if(copy.analyses, [&](const ResearchAnalysis& a) { return a.id == analysis.id; });
    if (held != copy.analyses.end())
        *held = analysis;
    else
        copy.analyses.push_back(analysis);
    QPointer<ResearchAnalysisRunner> self(this);
    m_store.persistDossier(copy, [self, run, copy, analysis, done = std::move(done)](ResearchDone saved) {
        // The run takes over the new copies only when they were written, so after a failed save
        // the next attempt starts from the last collection that was stored.
        if (self && saved.succeeded()) {
            run->dossier = copy;
            run->analysis = analysis;
        }
        done(std::move(saved));
    });
}

void ResearchAnalysisRunner::saveAnalysisStep(std::shared_ptr<AnalysisRun> run, std::function<void()> then)
{
    QPointer<ResearchAnalysisRunner> self(this);
    saveAnalysisCheckpoint(run, [self, run, then = std::move(then)](ResearchDone saved) {
        if (!self) {
            run->job->end();
            return;
        }
        if (!saved.succeeded()) {
            self->failAnalysis(run, saved.error);
            return;
        }
        // The steps passed in capture the runner as a plain pointer, which is valid here because
        // self has just been checked.
        then();
    });
}

void ResearchAnalysisRunner::failAnalysis(std::shared_ptr<AnalysisRun> run, const std::exception_ptr& error)
{
    // An error that surfaces after a stop was requested counts as the stop: the analysis becomes
    // paused and shows no error.
    const bool stopped = isCancellation(error) || run->token().stop_requested();
    run->work.status = stopped ? ResearchRunStatus::paused : ResearchRunStatus::failed;
    run->work.lastError = stopped ? std::nullopt : std::optional(ResearchStore::userMessage(error));
    QPointer<ResearchAnalysisRunner> self(this);
    // Saves directly rather than through saveAnalysisStep, which answers a failed save by calling
    // failAnalysis and could go round without end. The result of this save is handed to
    // endFailedJob together with the first error.
    saveAnalysisCheckpoint(run, [self, run, error, stopped](ResearchDone saved) {
        if (self)
            self->m_store.reports().endFailedJob(run->jobID, run->job, saved, error, stopped);
        else
            run->job->end();
    });
}

// Reached only after a completed analysis was saved; stopped and failed runs end through
// endFailedJob.
void ResearchAnalysisRunner::endAnalysis(const std::shared_ptr<AnalysisRun>& run)
{
    m_store.finishJob(run->jobID);
    run->job->end();
}

} // namespace qm
