// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"
#include "assistant/AssistantAutonomy.h"
#include "assistant/agent/AssistantActionRecord.h"
#include "assistant/agent/AssistantAgent.h"
#include "assistant/prompt/AssistantPromptPackage.h"
#include "assistant/tools/AssistantTool.h"
#include "library/AssistantRAGDocument.h"
#include "library/AssistantRAGRetrieval.h"

#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm {

// The state of one agent request, from the store's call to its answer: the
// step index, the agent transcript of tool results, the current retrieval and
// the evidence read by local tools. Lives on the agent's worker; every read
// of the store and the settings goes to the main thread.
class AssistantAgentTurn {
public:
    AssistantAgentTurn(AssistantAgentHost& host, const AssistantAgent::Dependencies& dependencies,
                       const AssistantAgent::Request& request, std::stop_token token);

    AssistantAgentResult run();

private:
    struct Step {
        AssistantPromptPackage package; // system prompt and messages replaced
        bool untrusted = false;
        QStringList images;
        std::optional<AssistantRAGRetrieval> retrieval;
    };
    struct Denial {
        AssistantToolCall call;
        AssistantToolRisk risk;
    };

    // One reply of the model, and whether it stopped at the token bound.
    struct Reply {
        QString text;
        bool cutShort = false;
    };

    void setUp();
    Step prepareStep();
    // `streamed` shows the reply while it is written (never its call).
    Reply generate(const QString& system, const std::vector<LLMQueryConversationMessage>& messages,
                   const QStringList& images, std::optional<QString>* reasoning, bool streamed);
    std::optional<Denial> performToolCall(const AssistantToolCall& call, const Step& step);
    // The call's tool, or none when the table or the engine refuses the call
    // (the refusal is then in the transcript and the chat).
    const AssistantTool* allowedTool(const AssistantToolCall& call);
    // None when the person did not approve the call; else whether they did,
    // now or earlier in this chat, rather than the autonomy letting it run.
    std::optional<bool> approval(const AssistantTool& tool, const AssistantToolCall& call, const Step& step);
    void runTool(const AssistantTool& tool, const AssistantToolCall& call, bool approvedByUser);
    bool needsApproval(AssistantToolRisk risk, const Step& step, const std::optional<QString>& chatAction) const;
    AssistantToolProposal approvalProposal(const AssistantTool& tool, const AssistantToolCall& call,
                                           const std::optional<QString>& target) const;
    void refreshToolEvidence(const QString& toolName, const QString& result);
    void addToTranscript(const QString& toolName, const std::map<QString, QString>& args, const QString& result,
                         bool always = false);
    void postToolMessage(const QString& toolName, const std::map<QString, QString>& args, const QString& result,
                         AssistantToolOutcome outcome, const QString& notice);
    void recordAction(const QString& toolName, const std::map<QString, QString>& args, AssistantToolRisk risk,
                      const QString& approvedBy, AssistantActionRecord::Outcome outcome, const QString& summary,
                      qint64 durationMs);
    void showPartial(const QString& text);
    AssistantAgentResult finalAnswer(const Reply& reply, const Step& step);
    std::optional<Reply> correctCitations(const QString& draft, const Step& step);
    AssistantAgentResult stepLimitAnswer(const Step& step) const;

    AssistantAgentHost& m_host;
    const AssistantAgent::Dependencies& m_deps;
    const AssistantAgent::Request& m_request;
    std::stop_token m_token;

    std::optional<AssistantAutonomy> m_autonomy;
    bool m_isLocal = true;
    bool m_showModelNames = false;
    QString m_builtinModel;
    QString m_query;
    std::vector<AssistantAttachmentContext> m_attachmentContexts;
    int m_stepIndex = 0;
    std::vector<LLMQueryConversationMessage> m_transcript;
    std::optional<AssistantRAGRetrieval> m_currentRetrieval;
    std::vector<AssistantRAGDocument> m_toolEvidence;
};

} // namespace qm
