// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AssistantAgentTurn.h"

#include "assistant/agent/AgentApprovalTarget.h"
#include "assistant/agent/AgentApprovalTexts.h"
#include "assistant/agent/AgentChatApprovals.h"
#include "assistant/agent/AgentFailureText.h"
#include "assistant/agent/AgentReplyReading.h"
#include "assistant/agent/AgentReplyStream.h"
#include "assistant/agent/AgentSystemPrompt.h"
#include "assistant/agent/AgentToolOutcome.h"
#include "assistant/agent/AssistantActionLog.h"
#include "assistant/agent/UntrustedBlocks.h"
#include "assistant/prompt/AssistantContextBuilder.h"
#include "assistant/prompt/CitationValidation.h"
#include "assistant/repository/AssistantRepository.h"
#include "assistant/tools/AssistantToolError.h"
#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/AssistantToolRunSupport.h"
#include "assistant/tools/EngineToolRules.h"
#include "base/CancellationError.h"
#include "base/JsonFields.h"
#include "base/MainThreadWait.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/roles/ListeningControl.h"
#include "library/StableIdentifier.h"
#include "llm/BuiltinModel.h"
#include "llm/query/ConversationPrompt.h"
#include "llm/query/LLMQuery.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace qm {
namespace {

using Role = LLMQueryConversationMessage::Role;

const QString noEvidenceText = u"I couldn't find relevant evidence in the selected sources. Try a more specific "
                               u"question or choose another file."_qs;
const QString unverifiedText = u"I couldn't verify the answer against the attached sources. Please try again; your "
                               u"files were not sent anywhere."_qs;
const QString failedNotice = u"Quillmarsh could not complete “%@”. Open diagnostics for technical details."_qs;
const QString cutShortNotice = u"This answer was cut short: it reached the length limit of one reply."_qs;

using AgentApprovalTarget::approvalTarget;
using AgentApprovalTarget::chatApprovalKey;
using AgentApprovalTarget::overwritesExistingFile;
using AssistantToolRunSupport::onMain;

bool isImageCapable(BuiltinModel model)
{
    return BuiltinModels::readsImages(model);
}

std::vector<AssistantMessage> historyWithout(const std::vector<AssistantMessage>& messages, const QUuid& placeholder)
{
    std::vector<AssistantMessage> history;
    for (const AssistantMessage& message : messages)
        if (message.id != placeholder)
            history.push_back(message);
    return history;
}

const AssistantMessage* lastUserMessage(const std::vector<AssistantMessage>& messages)
{
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
        if (it->role == AssistantMessageRole::user)
            return &*it;
    return nullptr;
}

bool isFullyCited(const CitationValidation::CitationValidationResult& result)
{
    return !result.citations.empty() && result.unknownIDs.isEmpty() && result.unsupportedClaimCount == 0;
}

QString rawRisk(AssistantToolRisk risk)
{
    return QString::fromLatin1(assistantToolRiskRawValues[std::size_t(risk)]);
}

QString labelled(const QString& format, const QString& toolName)
{
    return formatPlaceholders(localized(format), {AgentApprovalTexts::agentToolLabel(toolName)});
}

} // namespace

AssistantAgentTurn::AssistantAgentTurn(AssistantAgentHost& host, const AssistantAgent::Dependencies& dependencies,
                                       const AssistantAgent::Request& request, std::stop_token token)
    : m_host(host)
    , m_deps(dependencies)
    , m_request(request)
    , m_token(std::move(token))
{
}

void AssistantAgentTurn::setUp()
{
    onMain([this] {
        // A stored value this version does not know is read as the default,
        // "plan", as the model inventory in the prompt tells the model: the
        // model is told the level the turn decides by. Writes and network
        // reads still wait for approval under it.
        if (m_deps.autonomyRaw)
            m_autonomy = assistantAutonomyFromRaw(m_deps.autonomyRaw()).value_or(AssistantAutonomy::plan);
        m_showModelNames = m_deps.showModelNames && m_deps.showModelNames();
        m_builtinModel = m_deps.builtinModelRaw ? m_deps.builtinModelRaw() : QString();
        const std::vector<AssistantMessage> messages = m_host.messages();
        QSet<QUuid> attachmentIDs;
        for (const AssistantMessage& message : historyWithout(messages, m_request.assistantMessageID))
            for (const QUuid& id : message.attachmentIDs)
                attachmentIDs.insert(id);
        for (const auto& [id, context] : m_host.attachments())
            if (attachmentIDs.contains(id))
                m_attachmentContexts.push_back(context);
        std::stable_sort(m_attachmentContexts.begin(), m_attachmentContexts.end(),
                         [](const AssistantAttachmentContext& a, const AssistantAttachmentContext& b) {
                             return a.attachment.createdAt < b.attachment.createdAt;
                         });
        const AssistantMessage* user = lastUserMessage(messages);
        m_query = user ? user->text : QString();
    });
    m_isLocal = EngineToolRules::engineIsLocal(m_request.engine);
    std::optional<AssistantRAGRetrieval> retrieval = AgentConversationAssembly::retrieveAttachmentEvidence(
        m_query, m_attachmentContexts, m_isLocal, m_deps.retrieve, m_token);
    if (retrieval && !retrieval->matches.empty())
        m_currentRetrieval = std::move(retrieval);
}

AssistantAgentResult AssistantAgentTurn::run()
{
    setUp();
    if (m_isLocal && !m_attachmentContexts.empty() && !m_currentRetrieval)
        return {onMain([] { return localized(noEvidenceText); }), {}, AssistantAgentResult::citationRulesVersion, {}};

    while (true) {
        throwIfCancelled(m_token);
        const Step step = prepareStep();
        std::vector<LLMQueryConversationMessage> messages = step.package.messages;
        messages.insert(messages.end(), m_transcript.begin(), m_transcript.end());
        std::optional<QString> reasoning;
        Reply generated = generate(step.package.system, messages, step.images, &reasoning, true);

        AgentReplyReading read = AgentReplyReading::of(generated.text, generated.cutShort);
        generated.text = std::move(read.answer);
        if (read.shown)
            showPartial(*read.shown);
        throwIfCancelled(m_token);
        if (!read.call) {
            AssistantAgentResult result = finalAnswer(generated, step);
            result.reasoning = reasoning;
            return result;
        }
        if (const std::optional<Denial> denial = performToolCall(*read.call, step))
            recordAction(denial->call.name, denial->call.args, denial->risk, u"user"_qs,
                         AssistantActionRecord::Outcome::denied, u"denied by user"_qs, 0);
        if (m_stepIndex >= AssistantAgent::stepLimit - 1)
            return stepLimitAnswer(step);
        ++m_stepIndex;
    }
}

AssistantAgentTurn::Step AssistantAgentTurn::prepareStep()
{
    struct Reading {
        std::vector<AssistantMessage> history;
        QSet<QUuid> lastUserAttachments;
        QString liveAudio;
    };
    const Reading reading = onMain([this] {
        Reading read;
        const std::vector<AssistantMessage> messages = m_host.messages();
        if (const AssistantMessage* user = lastUserMessage(messages))
            for (const QUuid& id : user->attachmentIDs)
                read.lastUserAttachments.insert(id);
        read.history = historyWithout(messages, m_request.assistantMessageID);
        if (m_isLocal && m_request.services.listening)
            read.liveAudio = AgentConversationAssembly::liveAudioContext(*m_request.services.listening);
        return read;
    });
    // Off the main thread: the block may look at model files on disk.
    const QString inventory =
        m_deps.inventoryBlock ? m_deps.inventoryBlock(m_showModelNames, m_request.services.transcription) : QString();

    Step step;
    QSet<QUuid> imageIDs;
    const BuiltinModel model = BuiltinModels::resolve(m_builtinModel);
    if (isImageCapable(model) && m_isLocal) {
        for (const AssistantAttachmentContext& context : m_attachmentContexts) {
            if (step.images.size() >= AssistantAgent::maximumImages)
                break;
            const AssistantAttachment& attachment = context.attachment;
            if (!reading.lastUserAttachments.contains(attachment.id) || attachment.kind != AssistantAttachmentKind::imageOCR)
                continue;
            if (const std::optional<QString> file = m_host.repository().imageFileURL(attachment)) {
                step.images.append(*file);
                imageIDs.insert(attachment.id);
            }
        }
    }

    std::vector<AssistantAttachmentContext> contexts;
    if (m_isLocal) {
        step.retrieval = m_currentRetrieval;
        if (!m_currentRetrieval)
            contexts = m_attachmentContexts;
    }
    AssistantPromptPackage package = AssistantContextBuilder::buildPromptPackage(
        m_request.conversation, reading.history, contexts, AssistantAgent::promptBudget, imageIDs, step.retrieval);
    package.messages = AgentConversationAssembly::appendToLastUserMessage(reading.liveAudio, std::move(package.messages));
    const bool privacyNote = !m_isLocal && !m_attachmentContexts.empty();
    package.system = AgentSystemPrompt::assemble(package.system, inventory, privacyNote);
    if (privacyNote) {
        package.includedAttachmentNames.clear();
        package.citationAllowlist.clear();
        package.retrievalWasUsed = false;
    }
    step.untrusted = package.containsUntrustedContext || !reading.liveAudio.isEmpty();
    step.package = std::move(package);
    return step;
}

AssistantAgentTurn::Reply AssistantAgentTurn::generate(const QString& system,
                                                       const std::vector<LLMQueryConversationMessage>& messages,
                                                       const QStringList& images, std::optional<QString>* reasoning,
                                                       bool streamed)
{
    if (messages.empty())
        throw LLMQuery::LLMError(u"Conversation is empty."_qs);
    const bool builtIn = m_request.engine && m_request.engine->kind == TranslationEngineServer::Kind::builtInMLX;
    const BuiltinModel model = BuiltinModels::resolve(builtIn ? m_request.engine->model : m_builtinModel);
    ChatRequest request;
    request.model = model;
    request.instructions = system;
    request.prompt = renderConversationPrompt(messages);
    if (isImageCapable(model))
        request.images = images;
    request.status = [](const QString& status) { QuillmarshLog::listen.info(u"MLX Ask: "_qs + status); };
    request.maxTokens = AssistantAgent::replyTokenLimit;
    auto cutShort = std::make_shared<std::atomic<bool>>(false);
    request.onStop = [cutShort](LlmStopReason reason) { *cutShort = reason == LlmStopReason::length; };
    AgentReplyStream stream(streamed ? m_request.onPartialReply : std::function<void(const QString&)>());
    if (streamed && m_request.onPartialReply)
        request.onToken = stream.onToken();
    auto captured = std::make_shared<std::pair<std::mutex, std::optional<QString>>>();
    request.onReasoning = [captured](const QString& text) {
        std::lock_guard lock(captured->first);
        captured->second = text;
    };
    if (!m_deps.generate)
        throw std::logic_error("The agent was made without its engine");
    QFuture<QString> future = onMain([&] { return m_deps.generate(std::move(request), m_token); });
    future.waitForFinished();
    stream.close();
    // Every reply, the citation pass's rewrite too, is cut to its own turn.
    Reply reply{replyWithinItsTurn(future.result()), *cutShort};
    if (reasoning) {
        std::lock_guard lock(captured->first);
        *reasoning = captured->second;
    }
    return reply;
}

bool AssistantAgentTurn::needsApproval(AssistantToolRisk risk, const Step& step,
                                       const std::optional<QString>& chatAction) const
{
    // "Confirm every step": every call asks, reads included.
    if (m_autonomy == AssistantAutonomy::ask)
        return true;
    // Once outside material or a tool's result is in play, no call runs unasked.
    if (step.untrusted || !m_transcript.empty())
        return true;
    // Handing an item to another application asks until approved in this chat.
    if (chatAction)
        return !m_deps.chatApprovals || !m_deps.chatApprovals->contains(m_request.conversation.id, *chatAction);
    switch (risk) {
    case AssistantToolRisk::localRead:
        return false;
    case AssistantToolRisk::longCompute:
        return false;
    case AssistantToolRisk::networkRead:
    case AssistantToolRisk::localWrite:
        return true;
    }
    return true;
}

AssistantToolProposal AssistantAgentTurn::approvalProposal(const AssistantTool& tool, const AssistantToolCall& call,
                                                           const std::optional<QString>& target) const
{
    AssistantToolProposal proposal;
    proposal.kind = AssistantToolKind::agentAction;
    if (m_showModelNames) {
        QStringList names;
        for (const auto& entry : call.args)
            names.append(entry.first);
        QStringList lines;
        for (const QString& name : AgentApprovalTexts::orderedArgumentNames(names, tool.requiredArguments()))
            lines.append(name + u": "_qs + call.args.at(name));
        proposal.title = formatPlaceholders(localized(u"Allow %@?"_qs), {tool.name});
        proposal.detail = tool.description + (lines.isEmpty() ? QString() : u"\n\n"_qs + lines.join(u'\n'));
    } else {
        proposal.title = labelled(u"Allow “%@”?"_qs, tool.name);
        proposal.detail = AgentApprovalTexts::agentApprovalDetail(
            tool.risk, target,
            tool.risk == AssistantToolRisk::localWrite ? AgentApprovalTexts::agentApprovalWriteSize(call.args)
                                                       : std::nullopt);
    }
    proposal.agentCall = call;
    proposal.agentRisk = tool.risk;
    proposal.agentTarget = target;
    return proposal;
}

std::optional<AssistantAgentTurn::Denial> AssistantAgentTurn::performToolCall(const AssistantToolCall& call,
                                                                             const Step& step)
{
    const AssistantTool* tool = nullptr;
    try {
        tool = &AssistantToolProtocol::checkToolCall(call);
    } catch (const AssistantToolError& error) {
        const QString result = u"ERROR: "_qs + error.message();
        QuillmarshLog::app.error(u"Assistant tool validation failed for "_qs + call.name + u": "_qs + error.message());
        addToTranscript(call.name, call.args, result);
        postToolMessage(call.name, call.args, result, AssistantToolOutcome::failed,
                        onMain([&] { return labelled(failedNotice, call.name); }));
        return std::nullopt;
    }
    if (!EngineToolRules::isToolCallAllowedForEngine(call, m_request.engine)) {
        const QString result = u"DENIED: Local source tools require an on-device or loopback AI engine. No local data "
                               u"was read."_qs;
        addToTranscript(call.name, call.args, result, true);
        postToolMessage(call.name, call.args, result, AssistantToolOutcome::denied, onMain([] {
                            return localized(u"This action can use private local content, so Quillmarsh requires "
                                             u"Local AI."_qs);
                        }));
        return std::nullopt;
    }

    bool approvedByUser = false;
    // The target is worked out here, off the main thread, since it may look
    // at the disk; an action approved for the chat is known by it.
    std::optional<QString> target;
    std::optional<QString> chatAction;
    if (tool->name == u"open_item") {
        target = approvalTarget(*tool, call);
        chatAction = chatApprovalKey(*tool, call, target);
    }
    if (needsApproval(tool->risk, step, chatAction)) {
        if (!chatAction)
            target = approvalTarget(*tool, call);
        const bool overwrites = tool->risk == AssistantToolRisk::localWrite && overwritesExistingFile(target);
        OneShot<bool> answer = onMain([&] {
            AssistantToolProposal proposal = approvalProposal(*tool, call, target);
            proposal.agentTargetOverwrites = overwrites;
            return m_host.requestAgentApproval(proposal);
        });
        if (!answer.wait(m_token)) {
            const QString result = u"DENIED by user. Do not retry this action; explain and ask what to do instead."_qs;
            addToTranscript(call.name, call.args, result);
            postToolMessage(call.name, call.args, result, AssistantToolOutcome::denied,
                            onMain([&] { return labelled(u"“%@” was not approved. Nothing was changed."_qs, call.name); }));
            return Denial{call, tool->risk};
        }
        approvedByUser = true;
        if (chatAction && target && m_deps.chatApprovals)
            m_deps.chatApprovals->add(m_request.conversation.id, *chatAction);
    } else if (chatAction) {
        approvedByUser = true; // earlier in this chat
    }

    QElapsedTimer started;
    started.start();
    showPartial(onMain([&] {
        return m_showModelNames ? u"\u2699\uFE0E "_qs + tool->name + u"…"_qs
                                : labelled(u"Quillmarsh is working on “%@”…"_qs, tool->name);
    }));
    QString result;
    bool succeeded = false;
    try {
        const auto own = m_deps.toolRuns.find(tool->name);
        const AssistantTool::Run& run = own != m_deps.toolRuns.end() ? own->second : tool->run;
        if (!run)
            throw AssistantToolError(tool->name + u" is not available in this build yet."_qs);
        result = run(call, m_request.services, m_token);
        succeeded = true;
    } catch (...) {
        result = u"ERROR: "_qs + failureDescription(std::current_exception());
    }
    const QString approvedBy = approvedByUser                                   ? u"user"_qs
                               : tool->risk == AssistantToolRisk::localRead ? u"auto(localRead)"_qs
                                                                             : u"plan"_qs;
    recordAction(tool->name, call.args, tool->risk, approvedBy,
                 succeeded ? AssistantActionRecord::Outcome::ok : AssistantActionRecord::Outcome::failed,
                 leadingGraphemes(result, AssistantAgent::summaryCharacters), started.elapsed());
    addToTranscript(tool->name, call.args, result);
    if (succeeded && tool->risk == AssistantToolRisk::localRead && m_isLocal)
        refreshToolEvidence(tool->name, result);
    postToolMessage(tool->name, call.args, result, AgentToolOutcome::ofRun(succeeded, result, tool->risk),
                    onMain([&] {
                        return labelled(succeeded ? u"Quillmarsh completed “%@”."_qs : failedNotice, tool->name);
                    }));
    return std::nullopt;
}

void AssistantAgentTurn::refreshToolEvidence(const QString& toolName, const QString& result)
{
    const QString text = leadingGraphemes(result, AssistantAgent::evidenceCharacters);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
    const QString stepNumber = QString::number(m_stepIndex + 1);
    const QString key = u"assistant-tool:"_qs + json::uuidText(m_request.conversation.id)
                        + u":"_qs + stepNumber;
    AssistantRAGDocument document;
    document.source.id = makeStableIdentifier(u"src"_qs, {key, digest});
    document.source.displayName = onMain([&] { return AgentApprovalTexts::agentToolLabel(toolName); });
    document.source.kind = AssistantRAGSource::Kind::document;
    document.source.contentType = u"text/plain"_qs;
    document.source.externalID = key;
    document.source.contentDigest = digest;
    document.source.revision = stepNumber;
    document.text = text;
    m_toolEvidence.push_back(std::move(document));

    std::vector<AssistantRAGDocument> documents;
    for (const AssistantAttachmentContext& context : m_attachmentContexts)
        documents.push_back(AgentConversationAssembly::attachmentDocument(context));
    documents.insert(documents.end(), m_toolEvidence.begin(), m_toolEvidence.end());
    try {
        AssistantRAGRetrieval retrieval = m_deps.retrieve ? m_deps.retrieve(m_query, documents, m_token)
                                                          : AssistantRAGRetrieval{};
        if (retrieval.matches.empty())
            m_currentRetrieval.reset();
        else
            m_currentRetrieval = std::move(retrieval);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (isCancellation(failure) || m_token.stop_requested())
            throw CancellationError();
        QuillmarshLog::app.error(u"Tool evidence retrieval failed: "_qs + failureDescription(failure));
        m_currentRetrieval.reset();
    }
}

void AssistantAgentTurn::addToTranscript(const QString& toolName, const std::map<QString, QString>& args,
                                         const QString& result, bool always)
{
    // With technical names shown the block reaches the model through the
    // stored chat message instead, never twice.
    if (m_showModelNames && !always)
        return;
    m_transcript.push_back({Role::tool, UntrustedBlocks::toolResultBlock(toolName, args, result)});
}

void AssistantAgentTurn::postToolMessage(const QString& toolName, const std::map<QString, QString>& args,
                                         const QString& result, AssistantToolOutcome outcome,
                                         const QString& notice)
{
    AssistantMessage message;
    message.conversationID = m_request.conversation.id;
    message.sequence = 0;
    message.role = AssistantMessageRole::tool;
    message.text = m_showModelNames ? UntrustedBlocks::toolResultBlock(toolName, args, result) : notice;
    message.createdAt = m_deps.now();
    message.status = AssistantMessageStatus::complete;
    message.toolID = AgentToolOutcome::storedToolID(toolName);
    message.toolOutcome = outcome;
    m_host.appendAgentToolMessage(message);
}

void AssistantAgentTurn::recordAction(const QString& toolName, const std::map<QString, QString>& args,
                                      AssistantToolRisk risk, const QString& approvedBy,
                                      AssistantActionRecord::Outcome outcome,
                                      const QString& summary, qint64 durationMs)
{
    AssistantActionRecord record;
    record.at = m_deps.now();
    record.conversationID = m_request.conversation.id;
    record.step = m_stepIndex + 1;
    record.tool = toolName;
    record.args = args;
    record.risk = rawRisk(risk);
    record.approvedBy = approvedBy;
    record.outcome = outcome;
    record.summary = leadingGraphemes(summary, AssistantAgent::summaryCharacters);
    record.durationMs = durationMs;
    if (m_deps.actionLog)
        onMain([&] { m_deps.actionLog->append(record); });
}

void AssistantAgentTurn::showPartial(const QString& text)
{
    if (m_request.onPartialReply)
        onMain([&] { m_request.onPartialReply(text); });
}

AssistantAgentResult AssistantAgentTurn::finalAnswer(const Reply& reply, const Step& step)
{
    // An answer cut at the token bound keeps what was written and says so;
    // one cut before it said anything is the notice alone.
    const auto told = [this](const QString& text, bool cutShort) {
        if (!cutShort)
            return text;
        const QString notice = onMain([] { return localized(cutShortNotice); });
        return text.isEmpty() ? notice : text + u"\n\n"_qs + notice;
    };
    const auto answer = [&](const CitationValidation::CitationValidationResult& checked, bool cutShort) {
        return AssistantAgentResult{told(checked.text, cutShort), checked.citations,
                                    AssistantAgentResult::citationRulesVersion, {}};
    };
    const CitationValidation::CitationValidationResult checked =
        CitationValidation::validateCitationMarkers(reply.text, step.package.citationAllowlist);
    // A local read found nothing the attachments' question could rest on. An
    // answer in a chat without attachments (a folder listing) stands.
    if (!m_toolEvidence.empty() && !step.retrieval && !m_attachmentContexts.empty())
        return {onMain([] { return localized(noEvidenceText); }), {}, AssistantAgentResult::citationRulesVersion, {}};
    if (!step.package.retrievalWasUsed)
        return {told(checked.text, reply.cutShort), checked.citations, std::nullopt, {}};
    if (isFullyCited(checked) || LLMQuery::isClarificationReply(checked.text))
        return answer(checked, reply.cutShort);
    if (const std::optional<Reply> corrected = correctCitations(checked.text, step)) {
        const CitationValidation::CitationValidationResult second =
            CitationValidation::validateCitationMarkers(corrected->text, step.package.citationAllowlist);
        if (isFullyCited(second))
            return answer(second, corrected->cutShort);
    }
    return {onMain([] { return localized(unverifiedText); }), {}, AssistantAgentResult::citationRulesVersion, {}};
}

std::optional<AssistantAgentTurn::Reply> AssistantAgentTurn::correctCitations(const QString& draft, const Step& step)
{
    QStringList ids;
    for (const auto& entry : step.package.citationAllowlist)
        ids.append(entry.first);
    ids.sort();
    const QString instruction =
        u"Rewrite the draft once so every factual claim taken from the retrieved material has at least one exact "
        u"citation marker from this allowlist: "_qs
        + ids.join(u", "_qs)
        + u". Use only markers already printed next to the source blocks. Do not invent ids, add facts, call tools, "
          u"or discuss this instruction. If the sources do not support the answer, say so and cite the source that "
          u"establishes the limitation."_qs;
    std::vector<LLMQueryConversationMessage> messages = step.package.messages;
    messages.insert(messages.end(), m_transcript.begin(), m_transcript.end());
    messages.push_back({Role::assistant, draft});
    messages.push_back({Role::user, instruction});
    try {
        return generate(step.package.system, messages, step.images, nullptr, false);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (isCancellation(failure) || m_token.stop_requested())
            throw CancellationError();
        QuillmarshLog::app.error(u"Citation correction failed: "_qs + failureDescription(failure));
        return std::nullopt;
    }
}

AssistantAgentResult AssistantAgentTurn::stepLimitAnswer(const Step& step) const
{
    const QString text = onMain([] {
        return formatPlaceholders(localized(u"I reached the step limit (%d) for this request. Here is where things "
                                            u"stand — ask me to continue if you want more."_qs),
                                  {QString::number(AssistantAgent::stepLimit)});
    });
    const bool cited = step.retrieval && m_currentRetrieval && !m_currentRetrieval->matches.empty();
    return {text, {}, cited ? std::optional<int>(AssistantAgentResult::citationRulesVersion) : std::nullopt, {}};
}

namespace AssistantAgent {

AssistantAgentResult runAssistantAgentTurn(AssistantAgentHost& host, const Dependencies& dependencies,
                                           const Request& request, std::stop_token token)
{
    return AssistantAgentTurn(host, dependencies, request, std::move(token)).run();
}

} // namespace AssistantAgent

} // namespace qm
