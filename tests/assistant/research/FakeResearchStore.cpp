// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/FakeResearchStore.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "models/SHA256Digest.h"

#include <algorithm>

namespace qm::test {

// Stands in for the research store by changing plain in-memory lists at once and posting the
// completion to the main thread, so callers see the asynchronous order. Operations that act on the
// current dossier reach it through selectedID. Starting a scan or analysis only sets jobRunning;
// the waiter registered afterwards is what lets the job end. Ending it completes running analyses,
// applies the test's effect and answers the waiter.
std::optional<ResearchDossier> FakeResearchStore::selectedDossier() const
{
    if (!selectedID)
        return std::nullopt;
    const auto found = std::ranges::find_if(dossierList, [&](const ResearchDossier& d) { return d.id == *selectedID; });
    // An id that matches nothing reads as no selection. A match is returned as a copy, so changing
    // it leaves the list alone; find() is the way to edit in place.
    return found == dossierList.end() ? std::nullopt : std::optional(*found);
}

// The pointer goes straight into dossierList, so it must not be kept across createResearch, whose
// push_back may move the elements.
ResearchDossier* FakeResearchStore::find(const QUuid& id)
{
    const auto found = std::ranges::find_if(dossierList, [&](const ResearchDossier& d) { return d.id == id; });
    return found == dossierList.end() ? nullptr : &*found;
}

void FakeResearchStore::flushEvidenceEdits(std::function<void(bool)> done)
{
    ++flushes;
    // Read now rather than in the posted call, so a test that flips the setting in between does
    // not change this answer.
    const bool saved = flushSucceeds;
    if (saved)
        unsavedEdits = false;
    postToMainThread([done = std::move(done), saved] { done(saved); });
}

void FakeResearchStore::loadIfNeeded(std::function<void()> done)
{
    if (holdLoad) {
        // There is one slot: the test calls it to release the load, and another held load replaces
        // it.
        heldLoad = std::move(done);
        return;
    }
    postToMainThread(std::move(done));
}

void FakeResearchStore::planRequest(const QString& question, const std::vector<ResearchSource>&, bool,
                                    Completion<ResearchRequestPlan> done)
{
    plannedQuestions.push_back(question);
    ResearchOutcome<ResearchRequestPlan> outcome;
    // The planner runs during the call and may supply an error as well as a plan. Without one, the
    // plan is to collect.
    if (planner) {
        outcome = planner(question);
    } else {
        ResearchRequestPlan plan;
        plan.operation = ResearchRequestPlan::Operation::collect;
        outcome.value = plan;
    }
    postToMainThread([done = std::move(done), outcome] { done(outcome); });
}

void FakeResearchStore::createResearch(const QString& title, const QString& topic, const std::vector<QUuid>& sourceIDs,
                                       std::function<void(bool)> done)
{
    createdTitles.push_back(title);
    const bool created = createSucceeds;
    // A new dossier is listed and selected before the caller hears of it. On failure the title is
    // still recorded, but list and selection stay as they were.
    if (created) {
        ResearchDossier dossier;
        dossier.id = QUuid::createUuid();
        dossier.title = title;
        dossier.topic = topic;
        dossier.sourceIDs = sourceIDs;
        dossier.totalChunks = 4;
        dossierList.push_back(dossier);
        selectedID = dossier.id;
    }
    postToMainThread([done = std::move(done), created] { done(created); });
}

void FakeResearchStore::adoptSource(const std::vector<QUuid>& sourceIDs, Completion<std::monostate> done)
{
    adoptions.push_back(sourceIDs);
    if (adoptEffect)
        adoptEffect();
    // Read after the effect has run, so the effect itself can decide whether this adoption fails.
    const std::exception_ptr failure = adoptError;
    postToMainThread([done = std::move(done), failure] {
        done({failure ? std::nullopt : std::optional(std::monostate{}), failure});
    });
}

void FakeResearchStore::addAttachmentSources(const std::vector<AssistantAttachmentContext>& attachments,
                                             std::function<void(std::optional<CausedFailure>)> done)
{
    imports.push_back(attachments);
    if (importAdds && !importFailure) {
        for (const AssistantAttachmentContext& context : attachments) {
            const QString digest = sha256Hex(context.extractedText);
            // Name and digest must both match, so the same text under another name becomes a
            // second source. The list grows inside the loop, so a repeat within one call is
            // skipped too.
            const bool known = std::ranges::any_of(sourceList, [&](const ResearchSource& s) {
                return s.digest == digest && s.displayName == context.attachment.displayName;
            });
            if (context.attachment.status != AssistantAttachmentStatus::ready || known)
                continue;
            ResearchSource source;
            source.id = QUuid::createUuid();
            source.displayName = context.attachment.displayName;
            source.text = context.extractedText;
            source.digest = digest;
            source.warnings = {QStringLiteral("attached")};
            sourceList.push_back(source);
        }
    }
    postToMainThread([done = std::move(done), failure = importFailure] { done(failure); });
}

void FakeResearchStore::countOccurrences(const QString& term, bool, std::function<void()> done)
{
    countedTerms.push_back(term);
    // The completion carries no result, so a caller sees a count only through what the effect
    // writes to the selected dossier.
    if (countEffect && selectedID) {
        if (ResearchDossier* dossier = find(*selectedID))
            countEffect(*dossier);
    }
    postToMainThread(std::move(done));
}

void FakeResearchStore::runStatistics(const ResearchRequestPlan& plan, const QUuid& dossierID,
                                      Completion<ResearchStatisticsResult> done)
{
    ++statisticsRuns;
    ResearchStatisticsResult result;
    result.id = QUuid::createUuid();
    result.plan = plan;
    // An unknown dossier id stores nothing, yet the result is still answered.
    if (ResearchDossier* dossier = find(dossierID)) {
        if (!dossier->statistics)
            dossier->statistics.emplace();
        dossier->statistics->push_back(result);
    }
    postToMainThread([done = std::move(done), result] { done({result, nullptr}); });
}

QString FakeResearchStore::countReportText(const ResearchStatisticsResult& result) const
{
    return QStringLiteral("Report %1").arg(result.plan.terms.join(u','));
}

bool FakeResearchStore::statisticsIsCurrent(const ResearchStatisticsResult& stored, const ResearchRequestPlan& plan,
                                            const std::vector<ResearchSource>&) const
{
    // Only the plans are compared, so a change in the sources does not make a stored result
    // outdated here.
    return stored.plan == plan;
}

void FakeResearchStore::startScan(bool)
{
    ++scans;
    jobRunning = scanStarts;
}

void FakeResearchStore::startAnalysis(const QString& question)
{
    startedAnalyses.push_back(question);
    // Set even when no dossier is selected; in that case a job runs but no analysis is added.
    jobRunning = analysisStarts;
    ResearchDossier* dossier = selectedID ? find(*selectedID) : nullptr;
    if (!analysisStarts || !dossier)
        return;
    ResearchAnalysis analysis;
    analysis.id = QUuid::createUuid();
    analysis.question = question.trimmed();
    // endJob passes over an analysis without work, so this one needs it to be completed.
    analysis.work.emplace();
    // Copies the passages included at this moment; later changes to the dossier's choice do not
    // reach the analysis.
    std::ranges::copy_if(dossier->evidence, std::back_inserter(analysis.work->evidence),
                         [](const ResearchEvidence& passage) { return passage.isIncluded; });
    dossier->analyses.push_back(analysis);
}

void FakeResearchStore::resumeAnalysis(const QUuid& analysisID)
{
    resumedAnalyses.push_back(analysisID);
    jobRunning = analysisStarts;
    if (ResearchDossier* dossier = selectedID ? find(*selectedID) : nullptr) {
        for (ResearchAnalysis& analysis : dossier->analyses) {
            // An id that matches nothing changes no analysis, though the call is recorded and the
            // job flag is set all the same.
            if (analysis.id == analysisID && analysis.work && analysisStarts)
                analysis.work->status = ResearchRunStatus::running;
        }
    }
}

void FakeResearchStore::awaitActiveJob(std::stop_token token, Completion<std::monostate> done)
{
    // With no job, as when scanStarts is false, the wait succeeds on the next turn.
    if (!jobRunning) {
        postToMainThread([done = std::move(done)] { done({std::monostate{}, nullptr}); });
        return;
    }
    m_wait = Wait{token, std::move(done), nullptr};
    // A token already stopped runs the callback inside this constructor, so it posts instead of
    // ending the job while the wait is half built. The shared pointer lets Wait be moved, which a
    // stop_callback cannot be.
    m_wait->onCancel = std::make_shared<std::stop_callback<std::function<void()>>>(
        token, std::function<void()>([this] { postToMainThread([this] { endJob(true); }); }));
    if (!holdJob)
        postToMainThread([this] { endJob(false); });
}

void FakeResearchStore::endHeldJob()
{
    endJob(false);
}

void FakeResearchStore::endJob(bool cancelled)
{
    // The job may be ended twice, by a stop and by its normal end; whichever comes second finds no
    // wait and does nothing.
    if (!m_wait)
        return;
    // The wait is taken out and the flag cleared before the effect and the completion run, so
    // either can start another job without this call wiping it.
    Wait wait = std::move(*m_wait);
    m_wait.reset();
    jobRunning = false;
    if (cancelled) {
        ++jobsCancelled;
    } else {
        // Running analyses in all dossiers are completed, not just the selected one's. The effect
        // comes afterwards and can overwrite their text or status.
        for (ResearchDossier& dossier : dossierList) {
            for (ResearchAnalysis& analysis : dossier.analyses) {
                if (analysisCompletes && analysis.work && analysis.work->status == ResearchRunStatus::running) {
                    analysis.work->status = ResearchRunStatus::completed;
                    analysis.text = u"Answer: "_qs + analysis.question;
                }
            }
        }
        if (jobEffect)
            jobEffect(*this);
    }
    // The token decides the answer, not the parameter: if a stop arrives after the normal end was
    // posted but before it runs, the analyses complete and the waiter still gets a cancellation.
    if (wait.token.stop_requested())
        wait.done({std::nullopt, std::make_exception_ptr(CancellationError())});
    else
        wait.done({std::monostate{}, nullptr});
}

} // namespace qm::test
