// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantConversation.h"
#include "assistant/agent/AgentConversationAssembly.h"
#include "assistant/agent/AssistantAgentHost.h"
#include "assistant/agent/AssistantAgentResult.h"
#include "assistant/tools/AssistantTool.h"
#include "assistant/tools/AssistantToolServices.h"
#include "llm/ChatRequest.h"
#include "llm/query/TranslationEngineServer.h"

#include <QFuture>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class AgentChatApprovals;
class AssistantActionLog;
class TranscriptionControl;

// The agent loop: one chat request becomes at most eight replies of the
// in-process model, each either one tool call (checked, run at once or after
// the user's yes by the chat's autonomy, logged, and fed back to the model as
// fenced data) or the final answer, whose citations are checked and repaired
// once. A network engine is never contacted: every generation goes to the
// in-process model, under the network engine's privacy rules.
namespace AssistantAgent {

struct Dependencies {
    // One generation of the in-process engine; called on the main thread.
    std::function<QFuture<QString>(ChatRequest, std::stop_token)> generate;
    // Passage retrieval over documents, on the agent's worker.
    AgentConversationAssembly::Retrieve retrieve;
    // Settings, read on the main thread when the request needs them.
    std::function<QString()> autonomyRaw;      // "assistant.autonomy"
    std::function<QString()> builtinModelRaw;  // "llm.builtinModel"
    std::function<bool()> showModelNames;      // "ui.showModelNames"
    // The model-inventory block of the system prompt (exact names or not),
    // for the request's transcription service (none: no service). Called on
    // the agent's worker at every step: it may look at model files on disk.
    std::function<QString(bool exactNames, const TranscriptionControl* service)> inventoryBlock;
    AssistantActionLog* actionLog = nullptr;
    // What the user approved for the rest of a chat (opening or revealing an
    // item); shared by every turn. Without one such an action asks each time.
    std::shared_ptr<AgentChatApprovals> chatApprovals;
    // The runs this build has, by tool name; a tool without one fails with a
    // message the model can pass on.
    std::map<QString, AssistantTool::Run> toolRuns;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
};

struct Request {
    AssistantConversation conversation;
    QUuid assistantMessageID; // the placeholder answer, left out of the history
    std::optional<TranslationEngineServer> engine;
    AssistantToolServices services;
    // Every reply that is not a call, and the working notices; main thread.
    std::function<void(const QString&)> onPartialReply;
};

static constexpr int stepLimit = 8;
// The bound of one model reply, in tokens: room for a long chat answer, while
// a reply that never ends stops here instead of filling the whole context.
static constexpr int replyTokenLimit = 2048;
static constexpr int promptBudget = 48000;
static constexpr int summaryCharacters = 500;
static constexpr int maximumImages = 4;
static constexpr int evidenceCharacters = 48000;

// Runs one request on the calling worker thread (never the main thread,
// which it needs free). Throws CancellationError when `token` stops or the
// approval is cancelled, the engine's error, LLMQuery::LLMError "Conversation
// is empty.", or the repository's error when a tool message cannot be stored.
AssistantAgentResult runAssistantAgentTurn(AssistantAgentHost& host, const Dependencies& dependencies,
                                           const Request& request, std::stop_token token = {});

} // namespace AssistantAgent

} // namespace qm
