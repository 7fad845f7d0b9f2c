// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/LiveResearchStoreOperations.h"

#include "research/statistics/ResearchCountReport.h"
#include "research/statistics/ResearchStatistics.h"
#include "research/store/ResearchAnalysisRunner.h"
#include "research/store/ResearchCounting.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchModelAccess.h"
#include "research/store/ResearchScanRunner.h"
#include "research/store/ResearchSourceIntake.h"
#include "research/store/ResearchStore.h"

namespace qm {

// Passes what a chat research run asks for on to the application's research store, keeping no
// state besides the reference to it. Published state is read from the store itself, while the work
// goes to the part that owns it: evidence edits, model access, source intake, counting, scans or
// analyses. Callbacks are moved along unwrapped, so results and failures reach the run as the
// store reports them. Scans and analyses are started without a callback; the run learns of their
// end through awaitActiveJob.
LiveResearchStoreOperations::LiveResearchStoreOperations(ResearchStore& store)
    : m_store(store)
{
}

bool LiveResearchStoreOperations::isBusy() const
{
    return m_store.isBusy();
}

bool LiveResearchStoreOperations::isLoaded() const
{
    return m_store.isLoaded();
}

std::optional<QString> LiveResearchStoreOperations::errorMessage() const
{
    return m_store.errorMessage();
}

std::optional<FailureCause> LiveResearchStoreOperations::errorCause() const
{
    return m_store.errorCause();
}

const std::vector<ResearchDossier>& LiveResearchStoreOperations::dossiers() const
{
    // Hands out the store's own list, not a snapshot, so a caller that needs the values across an
    // asynchronous step should copy them.
    return m_store.dossiers();
}

const std::vector<ResearchSource>& LiveResearchStoreOperations::sources() const
{
    return m_store.sources();
}

bool LiveResearchStoreOperations::hasUnsavedEvidenceEdits() const
{
    return m_store.hasUnsavedEvidenceEdits();
}

std::optional<ResearchDossier> LiveResearchStoreOperations::selectedDossier() const
{
    // Unlike the dossier list, this is a copy: it does not follow later changes, so read it again
    // after a step that alters the dossier.
    return m_store.selectedDossier();
}

void LiveResearchStoreOperations::setSelectedDossierID(const QUuid& id)
{
    m_store.setSelectedDossierID(id);
}

bool LiveResearchStoreOperations::hasJob() const
{
    // The store publishes its job as an optional ID; a run needs just its presence, so the ID
    // stays hidden here.
    return m_store.activeJobID().has_value();
}

QString LiveResearchStoreOperations::progressText() const
{
    return m_store.progressText();
}

QString LiveResearchStoreOperations::engineProgressText() const
{
    return m_store.engineProgressText();
}

int LiveResearchStoreOperations::generatedCharacters() const
{
    return m_store.generatedCharacters();
}

std::optional<QDateTime> LiveResearchStoreOperations::activityStartedAt() const
{
    return m_store.activityStartedAt();
}

void LiveResearchStoreOperations::flushEvidenceEdits(std::function<void(bool)> done)
{
    m_store.evidence().flushEvidenceEdits(std::move(done));
}

void LiveResearchStoreOperations::loadIfNeeded(std::function<void()> done)
{
    m_store.loadIfNeeded(std::move(done));
}

void LiveResearchStoreOperations::planRequest(const QString& question, const std::vector<ResearchSource>& sources,
                                              bool hasSavedPassages, Completion<ResearchRequestPlan> done)
{
    m_store.model().planRequest(question, sources, hasSavedPassages, std::move(done));
}

void LiveResearchStoreOperations::createResearch(const QString& title, const QString& topic,
                                                 const std::vector<QUuid>& sourceIDs, std::function<void(bool)> done)
{
    // The callback carries a flag and no dossier or error, so the caller finds the details in the
    // published state.
    m_store.createResearch(title, topic, sourceIDs, std::move(done));
}

void LiveResearchStoreOperations::adoptSource(const std::vector<QUuid>& sourceIDs, Completion<std::monostate> done)
{
    m_store.intake().adoptSource(sourceIDs, std::move(done));
}

void LiveResearchStoreOperations::addAttachmentSources(const std::vector<AssistantAttachmentContext>& attachments,
                                                       std::function<void(std::optional<CausedFailure>)> done)
{
    std::vector<ResearchStore::AttachmentSource> sources;
    // Attachments that are not ready are passed too, marked false, rather than filtered out: three
    // attachments with one unready give three entries in the same order.
    for (const AssistantAttachmentContext& context : attachments) {
        const AssistantAttachment& attachment = context.attachment;
        // The values are matched to the fields by position: readiness, name, hash, note, text.
        // Swapping two of the same type would still compile.
        sources.push_back({attachment.status == AssistantAttachmentStatus::ready, attachment.displayName,
                           attachment.sha256, attachment.note, context.extractedText});
    }
    m_store.intake().addAttachmentSources(sources, std::move(done));
}

void LiveResearchStoreOperations::countOccurrences(const QString& term, bool caseSensitive, std::function<void()> done)
{
    // The callback has no argument, so neither the count nor a failure arrives with it; the caller
    // has to read the store's state afterwards.
    m_store.counting().countOccurrences(term, caseSensitive, std::move(done));
}

void LiveResearchStoreOperations::runStatistics(const ResearchRequestPlan& plan, const QUuid& dossierID,
                                                Completion<ResearchStatisticsResult> done)
{
    m_store.counting().runStatistics(plan, dossierID, std::move(done));
}

QString LiveResearchStoreOperations::countReportText(const ResearchStatisticsResult& result) const
{
    // Formats the given result alone, without consulting the store, so it also works for a result
    // kept from an earlier run.
    return ResearchCountReport::countReportText(result);
}

bool LiveResearchStoreOperations::statisticsIsCurrent(const ResearchStatisticsResult& stored,
                                                      const ResearchRequestPlan& plan,
                                                      const std::vector<ResearchSource>& sources) const
{
    // Compares just the values passed in, so the caller must supply the current sources. An
    // exception from the check goes straight through to the caller.
    return ResearchStatistics::isCurrent(stored, plan, sources);
}

void LiveResearchStoreOperations::startScan(bool forceCollection)
{
    m_store.scans().start(forceCollection);
}

void LiveResearchStoreOperations::startAnalysis(const QString& question)
{
    m_store.analyses().start(question);
}

void LiveResearchStoreOperations::resumeAnalysis(const QUuid& analysisID)
{
    m_store.analyses().resume(analysisID);
}

void LiveResearchStoreOperations::awaitActiveJob(std::stop_token token, Completion<std::monostate> done)
{
    // The token shares its stop state with the caller's source, so moving it here keeps a later
    // stop request effective.
    m_store.awaitActiveJob(std::move(token), std::move(done));
}

} // namespace qm
