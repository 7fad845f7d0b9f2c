// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/store/ResearchStorePart.h"

namespace qm {

// The store's one road to the local language model: resolving the backend
// (waiting for the model setup's scan), sending a request of the running job
// with its progress, the request planner's completion and the planning of a
// question. Owned by the store; main thread unless a member says otherwise.
class ResearchModelAccess : public ResearchStorePart {
public:
    using ReasoningEffort = ResearchStore::ReasoningEffort;
    // A holder shared by the requests of one planning: the first resolves the
    // backend, the repair request reuses it.
    using BackendSlot = std::shared_ptr<std::optional<Server>>;
    // What the request planner calls for each request, on its worker thread.
    using BlockingCompletion =
        std::function<QString(const QString& systemPrompt, const QString& prompt, std::stop_token stop)>;

    explicit ResearchModelAccess(ResearchStore& store);
    ~ResearchModelAccess() override;

    static constexpr auto installModelMessage =
        "Install the selected local AI in Models & Quality before starting research.";
    static constexpr auto waitingKey = "Waiting for the local AI\u2026";
    static constexpr auto thinkingKey = "Thinking through a difficult passage\u2026";
    static constexpr auto generatingKey = "The local AI is generating a response\u2026";
    static constexpr auto planningKey = "Understanding your question\u2026";
    // Plans a question over the sources as a job of its own, so a stop
    // reaches the planner and its model request.
    void planRequest(const QString& question, const std::vector<ResearchSource>& sources, bool hasSavedPassages,
                     Completion<ResearchRequestPlan> done);
    // One request of the running job to the backend; a nonempty `grammar`
    // (llama.cpp's notation) holds the built-in model's reply to that shape.
    void generate(const QString& systemPrompt, const QString& prompt, const Server& backend, const QUuid& jobID,
                  const CompletionPolicy& policy, std::stop_token token, Completion<QString> done,
                  const QString& grammar = {});
    // One request of a planning; the first resolves the backend into `slot`.
    // The reply is held to `grammar` (the plan's shape) unless the planning
    // thinks first: a shaped reply leaves no room for the thought.
    void planCompletion(const QString& systemPrompt, const QString& prompt, BackendSlot slot, const QUuid& jobID,
                        const QString& question, const QString& grammar, std::stop_token token,
                        Completion<QString> done);
    static CompletionPolicy planningPolicy(const QString& question);
    // The request planner's completion: it plans on a worker thread, and each
    // call runs `planCompletion` on the main thread and waits for its reply
    // (or ends with the cancellation error once `stop` is requested). Never
    // call the result on the main thread.
    BlockingCompletion plannerCompletion(BackendSlot slot, const QUuid& jobID, const QString& question,
                                         const QString& grammar);
    void clearActiveCompletion(const QUuid& completionID);
    // The revision of the model's pinned pack on this platform, or none.
    std::optional<QString> pinnedModelRevision(const QString& modelID) const;
    void resolveModel(std::stop_token token, Completion<Server> done);
    void defaultModelResolver(std::stop_token token, Completion<Server> done);

private:
    void sendRequest(const QString& systemPrompt, const QString& prompt, const Server& backend, const QUuid& jobID,
                     const QUuid& completionID, int base, const CompletionPolicy& policy, const QString& grammar,
                     std::stop_token token, Completion<QString> done);
    bool isCurrentCompletion(const QUuid& jobID, const QUuid& completionID) const;
    AdaptiveSetupControl* adaptiveSetup() const;
    void waitForSetupScan(std::stop_token token, std::function<void(bool cancelled)> done);
    void resolveInstalledModel(std::stop_token token, Completion<Server> done);
};

} // namespace qm
