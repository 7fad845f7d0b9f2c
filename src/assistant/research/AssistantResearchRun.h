// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/research/AssistantResearchService.h"
#include "assistant/research/ResearchProgressTicker.h"
#include "research/ResearchAnalysis.h"
#include "research/ResearchSource.h"
#include "research/ResearchStatisticsResult.h"

#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

// One run of `AssistantResearchService`: its working values and its steps,
// each a main-thread step that either goes on, waits on the store with a
// continuation, or ends the run. Every end passes `finish`, and a run that is
// dropped without ending (its store went away mid-wait) still releases the
// service and its ticker when the last step lets go of it.
class AssistantResearchRun : public std::enable_shared_from_this<AssistantResearchRun> {
public:
    using Result = AssistantResearchService::Result;
    using Service = AssistantResearchService;

    struct Inputs {
        AssistantResearchRequest request;
        std::vector<AssistantAttachmentContext> attachments;
        Service::SaveRequest saveRequest;
        Service::ReportProgress reportProgress;
        std::stop_token token;
        Service::Done done;
    };

    AssistantResearchRun(std::shared_ptr<Service::State> service, ResearchStoreOperations& store,
                         std::shared_ptr<SerialWorkQueue> timers, Clock& clock, Inputs inputs);
    ~AssistantResearchRun();

    // Claims the service and runs the request.
    void start();

private:
    using Next = std::function<void()>;

    // Ending.
    void finish(ResearchOutcome<Result> outcome);
    void succeed(const QString& text);
    void fail(std::exception_ptr error);
    // Ends the run with the looked-up key.
    void refuse(const char* key);
    // Ends with the store's message and its cause when it has one, else with the key.
    void refuseWithStoreMessage(const char* key);
    // Ends with the text `recorded` (a task's stored failure, of no known
    // cause) when present, else as `refuseWithStoreMessage`; texts looked up.
    void refuseWith(const std::optional<QString>& recorded, const char* key);
    // Ends the run with the cancellation error when its task was cancelled.
    bool endIfCancelled();
    void waitForSave(Next next);

    // Entry: claiming, readying the store, checking the question.
    void readyStore();
    void flushNotes(Next next);
    void afterLoad();
    void afterQuestionFlush();
    void startProgress();
    void afterSources(std::vector<ResearchSource> sources);
    void chooseRoad();
    void resolveExplicitly();
    void resolveByPlan();
    void applyPlan(ResearchRequestPlan plan);
    void afterPlanSaved();
    void bindForAnalysis();
    void findOrCreateDossier();
    void bind(const ResearchDossier& dossier);

    // The attached sources.
    void prepareAttachedSources(std::function<void(std::vector<ResearchSource>)> next);
    void importAttachments(std::vector<AssistantAttachmentContext> picked, std::vector<QUuid> base,
                           std::function<void(std::vector<ResearchSource>)> next);
    void verifyAttachments(const std::vector<AssistantAttachmentContext>& picked, const std::vector<QUuid>& base,
                           const std::function<void(std::vector<ResearchSource>)>& next);

    // The modes.
    void dispatch();
    void plannedCount();
    void useStatistics(const ResearchStatisticsResult& result);
    void exactCount();
    void collect();
    void afterCollection();
    void analyze();

    // Analyses and the store's preparation.
    bool prepareStore(const QUuid& dossierID);
    void runAnalysis(const ResearchDossier& dossier, const QString& question,
                     std::function<void(ResearchAnalysis)> next);
    void endAnalysis(const QUuid& dossierID, const QString& question, const std::optional<QUuid>& target,
                     const std::function<void(ResearchAnalysis)>& next);
    void failAnalysis(const QUuid& dossierID, const QString& question);
    void explainAfterCounts(const QUuid& dossierID, const QString& question, std::function<void(QString)> next);
    void explainCollected(const QUuid& dossierID, const QString& question, const std::function<void(QString)>& next);
    // Starts the store's passage scan with collection forced and waits for it.
    void scanAndWait(const QUuid& dossierID, Next next);

    // The progress report.
    void setPhase(const char* key);
    void setPhaseText(const QString& text);
    void reportProgress();
    QString progressText() const;

    std::optional<ResearchDossier> dossier(const QUuid& id) const;
    void releaseService();

    std::shared_ptr<Service::State> m_service;
    ResearchStoreOperations& m_store;
    std::shared_ptr<SerialWorkQueue> m_timers;
    Clock& m_clock;
    Inputs m_in;
    bool m_finished = false;
    bool m_claimed = false;

    // The working values.
    AssistantResearchRequest m_request;
    QString m_question;
    std::optional<ResearchDossier> m_saved;
    std::optional<QUuid> m_dossierIDHolder;
    QString m_phase;
    QString m_lastReported;
    Clock::TimePoint m_startedAt{};
    std::unique_ptr<ResearchProgressTicker> m_ticker;
    std::vector<ResearchSource> m_sources;
    std::vector<QUuid> m_sourceIDs;
    bool m_hasSavedPassages = false;
    bool m_isCountQuestion = false;
    ResearchDossier m_dossier;
};

} // namespace qm
