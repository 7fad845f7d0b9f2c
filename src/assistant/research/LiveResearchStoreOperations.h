// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/research/ResearchStoreOperations.h"

namespace qm {

// Lets a chat research run work against an interface while the application's real store does the
// work. Calls on the interface land in thin overrides that forward to the store, so a run can be
// given another implementation without change. A forward declaration is enough here because the
// store is held by reference, which keeps its headers out of the files that include this one.
class ResearchStore;

// The research store of the application as a chat research run sees it.
class LiveResearchStoreOperations final : public ResearchStoreOperations {
public:
    // Keeps a reference and takes no ownership: the store must outlive this object.
    explicit LiveResearchStoreOperations(ResearchStore& store);

    bool isBusy() const override;
    bool isLoaded() const override;
    std::optional<QString> errorMessage() const override;
    std::optional<FailureCause> errorCause() const override;
    // Both lists are returned by reference and belong to the store.
    const std::vector<ResearchDossier>& dossiers() const override;
    const std::vector<ResearchSource>& sources() const override;
    bool hasUnsavedEvidenceEdits() const override;
    std::optional<ResearchDossier> selectedDossier() const override;
    void setSelectedDossierID(const QUuid& id) override;
    bool hasJob() const override;
    QString progressText() const override;
    QString engineProgressText() const override;
    int generatedCharacters() const override;
    std::optional<QDateTime> activityStartedAt() const override;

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
    // The three start calls return nothing and take no callback; follow them with awaitActiveJob
    // to hear how the job ended.
    void startScan(bool forceCollection) override;
    void startAnalysis(const QString& question) override;
    void resumeAnalysis(const QUuid& analysisID) override;
    void awaitActiveJob(std::stop_token token, Completion<std::monostate> done) override;

private:
    // A reference cannot be reseated, so one adapter serves one store for its whole life.
    ResearchStore& m_store;
};

} // namespace qm
