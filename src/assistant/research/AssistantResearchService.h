// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"
#include "assistant/AssistantResearchRequest.h"
#include "assistant/research/ResearchStoreOperations.h"
#include "base/Clock.h"
#include "base/SerialWorkQueue.h"
#include "research/ResearchCountResult.h"
#include "research/ResearchDossier.h"
#include "research/repository/ResearchOutcome.h"

#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

// Runs the research requests a chat sends: an exact count, a passage
// collection, an analysis of saved passages, or a request the local model
// plans first, always through the one research store, whose dossier keeps
// what the run found. One run at a time: a second is refused at once. Each
// run is a chain of main-thread steps that waits on the store without
// blocking, reports a live progress text and ends in one outcome.
class AssistantResearchService {
public:
    struct Result {
        QString text;
        QUuid dossierID;
        std::optional<AssistantResearchRequest> resolvedRequest;
    };
    // Writes the settled request onto the chat's pending answer and calls
    // `done` with nothing, or with the error that ends the run (the
    // cancellation error when that answer is no longer the active one).
    using SaveRequest =
        std::function<void(const AssistantResearchRequest& request, std::function<void(std::exception_ptr)> done)>;
    // Shows the progress text under the pending answer and links it to the dossier.
    using ReportProgress = std::function<void(const QString& text, const std::optional<QUuid>& dossierID)>;
    using Done = std::function<void(ResearchOutcome<Result>)>;

    static constexpr auto busyMessage = "Research is busy. Wait for the current task to finish.";

    // `store` must outlive the service. The clock times the progress report.
    explicit AssistantResearchService(ResearchStoreOperations& store, Clock& clock = Clock::system());
    ~AssistantResearchService();
    AssistantResearchService(const AssistantResearchService&) = delete;
    AssistantResearchService& operator=(const AssistantResearchService&) = delete;

    ResearchStoreOperations& store() const { return m_store; }
    bool isExecuting() const { return m_state->isExecuting; }

    // Runs one request; `done` hears the result, a ResearchFailure, another
    // error of a step it waited for, or CancellationError once `token` stops.
    // The attachments are the chat's, each with its extracted text.
    void run(AssistantResearchRequest request, std::vector<AssistantAttachmentContext> attachments,
             SaveRequest saveRequest, ReportProgress reportProgress, std::stop_token token, Done done);

    // The newest count of the dossier that answers `term` for these sources:
    // made ignoring case, the same term in any case, the same set of sources.
    static std::optional<ResearchCountResult> matchingCount(const ResearchDossier& dossier, const QString& term,
                                                            const std::vector<QUuid>& sourceIDs);

    // Returns once every progress tick that is due has reached the main
    // thread's queue: for a test that moved its clock.
    void settleTimers() { m_timers->sync(); }

    // The service of the application, made by the wiring; none before.
    static AssistantResearchService* shared();
    static void setShared(AssistantResearchService* service);

    // What a run and the service share; main thread only.
    struct State {
        bool isExecuting = false;
    };

private:
    ResearchStoreOperations& m_store;
    Clock& m_clock;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::shared_ptr<SerialWorkQueue> m_timers;
};

} // namespace qm
