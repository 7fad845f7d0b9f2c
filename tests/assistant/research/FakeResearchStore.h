// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/research/ResearchStoreOperations.h"

#include <functional>
#include <optional>
#include <vector>

namespace qm::test {

// A research store in memory. Every operation records its call and answers
// on a later turn of the main thread, as the real store does; what it answers
// is set by the test. A held operation keeps its answer until the test
// releases it.
class FakeResearchStore final : public ResearchStoreOperations {
public:
    // Published state, set freely by tests.
    bool busy = false;
    bool loaded = true;
    std::optional<QString> error;
    std::optional<FailureCause> errorCauseValue; // the cause `error` tells
    std::vector<ResearchDossier> dossierList;
    std::vector<ResearchSource> sourceList;
    bool unsavedEdits = false;
    std::optional<QUuid> selectedID;
    bool jobRunning = false;
    QString progress;
    QString engineProgress;
    int generated = 0;
    std::optional<QDateTime> activityStarted;

    // Behaviour and what was asked.
    bool flushSucceeds = true;
    int flushes = 0;
    bool holdLoad = false;
    std::function<void()> heldLoad;
    std::function<ResearchOutcome<ResearchRequestPlan>(const QString& question)> planner;
    std::vector<QString> plannedQuestions;
    bool createSucceeds = true;
    std::vector<QString> createdTitles;
    std::vector<std::vector<QUuid>> adoptions;
    std::exception_ptr adoptError;
    // What happens in the store while it adopts (another window's change).
    std::function<void()> adoptEffect;
    std::vector<std::vector<AssistantAttachmentContext>> imports;
    std::optional<CausedFailure> importFailure;
    // Whether an import adds one source for each ready attachment.
    bool importAdds = true;
    std::vector<QString> countedTerms;
    // What a count appends to the selected dossier; empty: nothing.
    std::function<void(ResearchDossier&)> countEffect;
    int statisticsRuns = 0;
    int scans = 0;
    bool scanStarts = true;
    std::vector<QString> startedAnalyses;
    std::vector<QUuid> resumedAnalyses;
    bool analysisStarts = true;
    // Whether a started or resumed analysis ends completed, answering
    // "Answer: " and its question.
    bool analysisCompletes = true;
    // What the store's running job does to the dossiers when it ends.
    std::function<void(FakeResearchStore&)> jobEffect;
    bool holdJob = false;
    int jobsCancelled = 0;

    // Ends a held job: applies its effect and wakes its waiter.
    void endHeldJob();

    bool isBusy() const override { return busy; }
    bool isLoaded() const override { return loaded; }
    std::optional<QString> errorMessage() const override { return error; }
    std::optional<FailureCause> errorCause() const override { return errorCauseValue; }
    const std::vector<ResearchDossier>& dossiers() const override { return dossierList; }
    const std::vector<ResearchSource>& sources() const override { return sourceList; }
    bool hasUnsavedEvidenceEdits() const override { return unsavedEdits; }
    std::optional<ResearchDossier> selectedDossier() const override;
    void setSelectedDossierID(const QUuid& id) override { selectedID = id; }
    bool hasJob() const override { return jobRunning; }
    QString progressText() const override { return progress; }
    QString engineProgressText() const override { return engineProgress; }
    int generatedCharacters() const override { return generated; }
    std::optional<QDateTime> activityStartedAt() const override { return activityStarted; }

    void flushEvidenceEdits(std::function<void(bool)> done) override;
    void loadIfNeeded(std::function<void()> done) override;
    void planRequest(const QString& question, const std::vector<ResearchSource>& sources, bool hasSavedPassages,
                     Completion<ResearchRequestPlan> done) override;
    void createResearch(const QString& title, const QString& topic, const std::vector<QUuid>& sourceIDs,
                        std::function<void(bool)> done) override;
    void adoptSource(const std::vector<QUuid>& sourceIDs, Completion<std::monostate> done) override;
    void addAttachmentSources(const std::vector<AssistantAttachmentContext>& attachments,
                              std::function<void(std::optional<CausedFailure>)> done) override;
    void countOccurrences(const QString& term, bool caseSensitive, std::function<void()> done) override;
    void runStatistics(const ResearchRequestPlan& plan, const QUuid& dossierID,
                       Completion<ResearchStatisticsResult> done) override;
    QString countReportText(const ResearchStatisticsResult& result) const override;
    bool statisticsIsCurrent(const ResearchStatisticsResult& stored, const ResearchRequestPlan& plan,
                             const std::vector<ResearchSource>& sources) const override;
    void startScan(bool forceCollection) override;
    void startAnalysis(const QString& question) override;
    void resumeAnalysis(const QUuid& analysisID) override;
    void awaitActiveJob(std::stop_token token, Completion<std::monostate> done) override;

    ResearchDossier* find(const QUuid& id);

private:
    struct Wait {
        std::stop_token token;
        Completion<std::monostate> done;
        std::shared_ptr<std::stop_callback<std::function<void()>>> onCancel;
    };
    void endJob(bool cancelled);
    std::optional<Wait> m_wait;
};

} // namespace qm::test
