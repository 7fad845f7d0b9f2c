// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"
#include "core/CausedFailure.h"
#include "research/ResearchDossier.h"
#include "research/ResearchRequestPlan.h"
#include "research/ResearchSource.h"
#include "research/ResearchStatisticsResult.h"
#include "research/repository/ResearchOutcome.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <stop_token>
#include <variant>
#include <vector>

namespace qm {

// What a chat research run reads and drives of the one research store: its
// published state and its operations, each asynchronous one ending in a
// callback on the main thread. The application passes the real store through
// `LiveResearchStoreOperations`; tests pass a store of their own. Main thread
// only.
class ResearchStoreOperations {
public:
    template <typename T>
    using Completion = std::function<void(ResearchOutcome<T>)>;

    virtual ~ResearchStoreOperations() = default;

    // Published state.
    virtual bool isBusy() const = 0;
    virtual bool isLoaded() const = 0;
    virtual std::optional<QString> errorMessage() const = 0;
    // The cause of the failure `errorMessage` tells, when the part that
    // failed knew it.
    virtual std::optional<FailureCause> errorCause() const = 0;
    virtual const std::vector<ResearchDossier>& dossiers() const = 0;
    virtual const std::vector<ResearchSource>& sources() const = 0;
    virtual bool hasUnsavedEvidenceEdits() const = 0;
    virtual std::optional<ResearchDossier> selectedDossier() const = 0;
    virtual void setSelectedDossierID(const QUuid& id) = 0;
    // Whether a store job (a scan or an analysis) is running.
    virtual bool hasJob() const = 0;
    virtual QString progressText() const = 0;
    virtual QString engineProgressText() const = 0;
    virtual int generatedCharacters() const = 0;
    virtual std::optional<QDateTime> activityStartedAt() const = 0;

    // Operations.
    virtual void flushEvidenceEdits(std::function<void(bool saved)> done) = 0;
    virtual void loadIfNeeded(std::function<void()> done) = 0;
    virtual void planRequest(const QString& question, const std::vector<ResearchSource>& sources,
                             bool hasSavedPassages, Completion<ResearchRequestPlan> done) = 0;
    virtual void createResearch(const QString& title, const QString& topic, const std::vector<QUuid>& sourceIDs,
                                std::function<void(bool created)> done) = 0;
    virtual void adoptSource(const std::vector<QUuid>& sourceIDs, Completion<std::monostate> done) = 0;
    // Imports the ready attachments as sources; `done` hears the import's own
    // failure with its cause (none when it failed at nothing, or was refused
    // and did nothing).
    virtual void addAttachmentSources(const std::vector<AssistantAttachmentContext>& attachments,
                                      std::function<void(std::optional<CausedFailure> failure)> done) = 0;
    virtual void countOccurrences(const QString& term, bool caseSensitive, std::function<void()> done) = 0;
    virtual void runStatistics(const ResearchRequestPlan& plan, const QUuid& dossierID,
                               Completion<ResearchStatisticsResult> done) = 0;
    virtual QString countReportText(const ResearchStatisticsResult& result) const = 0;
    // Whether a stored statistics result still answers `plan` over `sources`;
    // may throw.
    virtual bool statisticsIsCurrent(const ResearchStatisticsResult& stored, const ResearchRequestPlan& plan,
                                     const std::vector<ResearchSource>& sources) const = 0;
    virtual void startScan(bool forceCollection) = 0;
    virtual void startAnalysis(const QString& question) = 0;
    virtual void resumeAnalysis(const QUuid& analysisID) = 0;
    // Ends when the running job has ended; stopping `token` stops the job and
    // ends the wait with the cancellation error.
    virtual void awaitActiveJob(std::stop_token token, Completion<std::monostate> done) = 0;
};

} // namespace qm
