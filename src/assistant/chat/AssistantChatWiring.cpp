// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantChatWiring.h"

#include "assistant/agent/AgentChatApprovals.h"
#include "assistant/agent/AssistantActionLog.h"
#include "assistant/agent/AssistantAgent.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/chat/AttachmentRetrieval.h"
#include "assistant/inventory/LiveModelInventory.h"
#include "assistant/tools/AssistantToolServicesBinding.h"
#include "core/AppContext.h"
#include "core/settings/SettingsKeys.h"

#include <QCoreApplication>

namespace qm {

AssistantAgent::Dependencies chatAgentDependencies(
    std::function<QFuture<QString>(ChatRequest, std::stop_token)> generate, SemanticSearch* search,
    const LiveModelInventory* inventory)
{
    AssistantAgent::Dependencies deps;
    deps.generate = std::move(generate);
    // Without the search a turn over attachments finds no evidence to cite.
    if (search)
        deps.retrieve = attachmentRetrieval(*search);
    deps.autonomyRaw = [] { return SettingsKeys::assistantAutonomyRaw.read(); };
    deps.builtinModelRaw = [] { return SettingsKeys::builtinLLMModelRaw.read(); };
    deps.showModelNames = [] { return SettingsKeys::showModelNames.read(); };
    // The application has the one transcription service the inventory reads.
    if (inventory)
        deps.inventoryBlock = [inventory](bool exactNames, const TranscriptionControl* service) {
            return inventory->agentBlock(exactNames, service != nullptr);
        };
    deps.chatApprovals = std::make_shared<AgentChatApprovals>();
    return deps;
}

void wireAssistantChat(AppContext& context, const AssistantModule& assistant,
                       std::function<QFuture<QString>(ChatRequest, std::stop_token)> generate,
                       std::shared_ptr<AnswerSaveDialog> saveDialog,
                       std::function<std::optional<FeedbackErrorCode>(const std::exception_ptr&)> failureCode,
                       SemanticSearch* search, const LiveModelInventory* inventory)
{
    AssistantStore* store = &assistant.store;
    // The assistant's root keeps the store to the end of the process.
    context.assistantChat = std::shared_ptr<AssistantStore>(store, [](AssistantStore*) {});
    store->answerActions().setReadAloud(context.readAloud);
    store->answerActions().setAnswerSaveDialog(std::move(saveDialog));
    // Product health is wired before the chat: the context holds it already.
    store->researchAnswers().setResearchFailureReports(context.productHealth, std::move(failureCode));
    store->modelConsent().setLanguageModel(context.languageModel);
    store->modelConsent().setAdaptiveSetup([&context] { return context.adaptiveSetup; });
    store->telemetry().setProductHealth(context.productHealth);
    // None until the application launches and binds them.
    store->setToolServices([&tools = assistant.tools] { return tools.forTurn(); });
    // The answer's usage event opens the log on the main thread before the
    // turn's worker first reads it.
    store->telemetry().setActionLog([] { return &AssistantActionLog::shared(); });
    store->setAnswerRun([deps = chatAgentDependencies(std::move(generate), search, inventory)](
                            AssistantAgentHost& host, const AssistantAgent::Request& request, std::stop_token token) {
        AssistantAgent::Dependencies turn = deps;
        turn.actionLog = &AssistantActionLog::shared();
        return AssistantAgent::runAssistantAgentTurn(host, turn, request, std::move(token));
    });
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, store, [store] { store->stopForQuit(); });
}

} // namespace qm
