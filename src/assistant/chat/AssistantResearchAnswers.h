// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantConversation.h"
#include "assistant/AssistantMessage.h"
#include "assistant/AssistantResearchRequest.h"
#include "assistant/chat/AssistantPendingSend.h"
#include "assistant/chat/AssistantResearchScope.h"
#include "assistant/research/AssistantResearchService.h"
#include "core/FeedbackErrorCode.h"

#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class AssistantStore;
class ProductHealthControl;

// Research answers: which typed messages become research runs, and a chat
// turn with a research request answered by the research service instead of
// the agent, with its progress in the answer and the chat following the
// research it produced. Main thread.
class AssistantResearchAnswers {
public:
    explicit AssistantResearchAnswers(AssistantStore& store);

    // The research request a typed message makes with its attachments, none
    // for an ordinary question: a count, the chat's research mode, or a
    // counting question over the chat's research material.
    std::optional<AssistantResearchRequest> detectResearchRequest(const QString& text,
                                                                  const std::vector<QUuid>& attachmentIDs) const;
    // The follow-up prompt a reply to the last research answer becomes.
    std::optional<QString> researchFollowupText(const QString& text, const AssistantResearchScope& scope,
                                                const std::vector<QUuid>& attachmentIDs) const;
    // The start of a research turn; `done` follows its end.
    void sendResearchRequest(const AssistantPendingSend& send, const AssistantResearchRequest& request,
                             std::function<void()> done = {});

    // Where a failed research answer is reported (it checks the user's
    // consent; none: not reported) and the failure's code, none when it has none.
    using FailureCode = std::function<std::optional<FeedbackErrorCode>(const std::exception_ptr&)>;
    void setResearchFailureReports(std::shared_ptr<ProductHealthControl> health, FailureCode code)
    {
        m_researchHealth = std::move(health);
        m_researchFailureCode = std::move(code);
    }

private:
    using Failure = std::function<void(std::exception_ptr)>;
    using ResearchRequestCell = std::shared_ptr<AssistantResearchRequest>;
    void runResearchAnswer(const AssistantPendingSend& send, const AssistantResearchRequest& request,
                           std::function<void()> done);
    void storeResearchTurn(const AssistantConversation& conversation, const AssistantPendingSend& send,
                           const AssistantResearchRequest& request, std::function<void(AssistantMessage)> stored,
                           Failure failed);
    void startResearchRun(const AssistantConversation& conversation, const AssistantMessage& answer,
                          const AssistantResearchRequest& request, std::stop_token token, Failure failed,
                          std::function<void()> done);
    void finishResearchAnswer(const AssistantConversation& conversation, const AssistantMessage& answer,
                              const AssistantResearchRequest& request, const ResearchRequestCell& cell,
                              AssistantResearchService::Result result, Failure failed, std::function<void()> done);
    void pointChatAtResearch(const QUuid& conversationID, const AssistantResearchRequest& turnRequest,
                             const AssistantResearchRequest& request, const QUuid& dossierID,
                             std::function<void()> done);
    void failResearchAnswer(std::exception_ptr error, bool stopped, std::function<void()> done);
    void endGeneration();
    void recordResolvedResearchRequest(const QUuid& answerID, const ResearchRequestCell& cell,
                                       const AssistantResearchRequest& request,
                                       std::function<void(std::exception_ptr)> done);
    void showResearchProgress(const QUuid& conversationID, const QUuid& answerID, const ResearchRequestCell& cell,
                              const QString& text, const std::optional<QUuid>& dossierID);
    void persistResearchProgress(const QUuid& conversationID, const QUuid& answerID, const QString& text,
                                 const QUuid& dossierID, const AssistantResearchRequest& request);
    AssistantMessage* generatingMessage(const QUuid& id);

    AssistantStore& m_store;
    std::shared_ptr<ProductHealthControl> m_researchHealth;
    FailureCode m_researchFailureCode;
};

} // namespace qm
