// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantModule.h"
#include "assistant/agent/AssistantAgent.h"
#include "core/FeedbackErrorCode.h"
#include "llm/ChatRequest.h"

#include <QFuture>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

struct AppContext;
class AnswerSaveDialog;
class LiveModelInventory;
class SemanticSearch;

// Wires the assistant's chat store and hands it to the main window as its
// assistant chat. Its answers are the agent's turns over `generate` (the in-process
// engine); it reports to the product health the context holds when it is
// wired (the health area's, wired before it); the language model and the
// adaptive setup are read from the context when a turn needs them, and each
// turn takes the
// tools' services the assistant's root bound into `assistant`. It
// reads answers aloud with the context's voice, exports them through
// `saveDialog`, and reports failed research answers to product health with
// the code `failureCode` gives. A running turn is stopped when the
// application quits. A turn finds the passages of the chat's attachments it
// may cite with `search` (none without it). Each step's system prompt ends
// with the block `inventory` gives of this computer's models (an empty block
// without one). The context, the search and the inventory outlive the store.
void wireAssistantChat(AppContext& context, const AssistantModule& assistant,
                       std::function<QFuture<QString>(ChatRequest, std::stop_token)> generate,
                       std::shared_ptr<AnswerSaveDialog> saveDialog = {},
                       std::function<std::optional<FeedbackErrorCode>(const std::exception_ptr&)> failureCode = {},
                       SemanticSearch* search = nullptr, const LiveModelInventory* inventory = nullptr);

// The agent's dependencies as the chat's turns get them: the generations, the
// retrieval over `search`, the settings the agent reads and the inventory's
// block, built on the turn's worker.
AssistantAgent::Dependencies chatAgentDependencies(
    std::function<QFuture<QString>(ChatRequest, std::stop_token)> generate, SemanticSearch* search,
    const LiveModelInventory* inventory);

} // namespace qm
