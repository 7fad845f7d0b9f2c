// SPDX-License-Identifier: GPL-3.0-or-later
// The tool calls of an agent turn: the call checked against the tool table
// and the engine, the person asked where the autonomy and the step require
// it, the tool run, and its result kept in the transcript, the action log,
// the chat and, for a local read, the evidence the answer may cite.
#include "assistant/agent/AssistantAgentTurn.h"

#include "assistant/agent/AgentApprovalTarget.h"
#include "assistant/agent/AgentApprovalTexts.h"
#include "assistant/agent/AgentChatApprovals.h"
#include "assistant/agent/AgentConversationAssembly.h"
#include "assistant/agent/AgentFailureText.h"
#include "assistant/agent/AgentToolOutcome.h"
#include "assistant/agent/AssistantActionLog.h"
#include "assistant/agent/UntrustedBlocks.h"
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
#include "library/StableIdentifier.h"
#include "llm/query/LLMQuery.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

namespace qm {
namespace {

using Role = LLMQueryConversationMessage::Role;

// Used both for a call that fails the tool table check and for a run that throws; `labelled` fills
// the placeholder with the tool's label.
const QString failedNotice = u"Quillmarsh could not complete “%@”. Open diagnostics for technical details."_qs;

using AgentApprovalTarget::approvalTarget;
using AgentApprovalTarget::chatApprovalKey;
using AgentApprovalTarget::overwritesExistingFile;
using AssistantToolRunSupport::onMain;

QString rawRisk(AssistantToolRisk risk)
{
    // The enum value is used directly as an index, so the order of `assistantToolRiskRawValues`
    // must follow the order of the enumerators.
    return QString::fromLatin1(assistantToolRiskRawValues[std::size_t(risk)]);
}

// The format is localized before its placeholder is filled, so the unfilled string is the
// translation key. Callers here run this on the main thread, inside `onMain`.
QString labelled(const QString& format, const QString& toolName)
{
    return formatPlaceholders(localized(format), {AgentApprovalTexts::agentToolLabel(toolName)});
}

} // namespace

// The order of the tests is the rule. An approval remembered for the chat is looked up only after
// the "ask" autonomy and the untrusted and transcript tests, so it can't waive the question those
// three demand.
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
    // Reached only for a call without a chat key, under another autonomy than `ask`, with an
    // untainted step and an empty transcript. A local read then runs unasked, while a local write
    // still asks.
    switch (risk) {
    case AssistantToolRisk::localRead:
        return false;
    case AssistantToolRisk::longCompute:
        return false;
    case AssistantToolRisk::networkRead:
    case AssistantToolRisk::localWrite:
        return true;
    }
    // The switch has no default, so a compiler can warn when a new risk is added; a value outside
    // the enumerators ends here and asks.
    return true;
}

// Must run on the main thread, where `approval` calls it, because it localizes its texts. The
// overwrite flag is not set here: `approval` adds it afterwards from a value worked out on the
// worker.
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
        // `args.at` throws for a name the call does not carry, so `orderedArgumentNames` may only
        // reorder the names it is given, not add required ones that are absent.
        for (const QString& name : AgentApprovalTexts::orderedArgumentNames(names, tool.requiredArguments()))
            lines.append(name + u": "_qs + call.args.at(name));
        proposal.title = formatPlaceholders(localized(u"Allow %@?"_qs), {tool.name});
        proposal.detail = tool.description + (lines.isEmpty() ? QString() : u"\n\n"_qs + lines.join(u'\n'));
    } else {
        proposal.title = labelled(u"Allow “%@”?"_qs, tool.name);
        // A write size is passed only for a local write; for the other risks the detail text gets
        // no size at all.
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

// An empty return covers two cases: the tool ran, or the table or engine refused the call and
// `allowedTool` already reported it. Only a refusal at the approval step comes back as a `Denial`.
std::optional<AssistantAgentTurn::Denial> AssistantAgentTurn::performToolCall(const AssistantToolCall& call,
                                                                             const Step& step)
{
    const AssistantTool* tool = allowedTool(call);
    if (!tool)
        return std::nullopt;
    const std::optional<bool> approvedByUser = approval(*tool, call, step);
    // This tests whether there is an answer, not its value. An optional holding false means the
    // call may run without the person having approved it.
    if (!approvedByUser)
        return Denial{call, tool->risk};
    runTool(*tool, call, *approvedByUser);
    return std::nullopt;
}

const AssistantTool* AssistantAgentTurn::allowedTool(const AssistantToolCall& call)
{
    const AssistantTool* tool = nullptr;
    try {
        // The address of the returned reference is kept and used through the approval and the run,
        // so the checked tool must outlive this call.
        tool = &AssistantToolProtocol::checkToolCall(call);
    } catch (const AssistantToolError& error) {
        const QString result = u"ERROR: "_qs + error.message();
        QuillmarshLog::app.error(u"Assistant tool validation failed for "_qs + call.name + u": "_qs + error.message());
        addToTranscript(call.name, call.args, result);
        postToolMessage(call.name, call.args, result, AssistantToolOutcome::failed,
                        onMain([&] { return labelled(failedNotice, call.name); }));
        return nullptr;
    }
    // Checked before `approval`, so the person is never asked about a call that the engine rules
    // refuse anyway.
    if (!EngineToolRules::isToolCallAllowedForEngine(call, m_request.engine)) {
        const QString result = u"DENIED: Local source tools require an on-device or loopback AI engine. No local data "
                               u"was read."_qs;
        addToTranscript(call.name, call.args, result, true);
        postToolMessage(call.name, call.args, result, AssistantToolOutcome::denied, onMain([] {
                            return localized(u"This action can use private local content, so Quillmarsh requires "
                                             u"Local AI."_qs);
                        }));
        return nullptr;
    }
    return tool;
}

std::optional<bool> AssistantAgentTurn::approval(const AssistantTool& tool, const AssistantToolCall& call,
                                                 const Step& step)
{
    // The target is worked out here, off the main thread, since it may look
    // at the disk; an action approved for the chat is known by it.
    std::optional<QString> target;
    // Stays empty for every tool but `open_item`, so other tools can't be remembered as approved
    // for the chat.
    std::optional<QString> chatAction;
    if (tool.name == u"open_item") {
        target = approvalTarget(tool, call);
        chatAction = chatApprovalKey(tool, call, target);
    }
    // With a chat key, getting past `needsApproval` means the key was found in the chat's
    // approvals, so the result is true. A plain local read has no key and gives false.
    if (!needsApproval(tool.risk, step, chatAction))
        return chatAction.has_value(); // approved earlier in this chat
    if (!chatAction)
        target = approvalTarget(tool, call);
    // Worked out before the hop to the main thread, because it may have to look at the disk.
    const bool overwrites = tool.risk == AssistantToolRisk::localWrite && overwritesExistingFile(target);
    // The main thread only puts the question and hands back the pending answer; the wait below
    // happens on the worker. Waiting inside the lambda would block the thread that has to show the
    // question.
    OneShot<bool> answer = onMain([&] {
        AssistantToolProposal proposal = approvalProposal(tool, call, target);
        proposal.agentTargetOverwrites = overwrites;
        return m_host.requestAgentApproval(proposal);
    });
    if (!answer.wait(m_token)) {
        const QString result = u"DENIED by user. Do not retry this action; explain and ask what to do instead."_qs;
        addToTranscript(call.name, call.args, result);
        postToolMessage(call.name, call.args, result, AssistantToolOutcome::denied,
                        onMain([&] { return labelled(u"“%@” was not approved. Nothing was changed."_qs, call.name); }));
        return std::nullopt;
    }
    // Remembered only after a yes, under this conversation's id. A later `open_item` with the same
    // key then passes `needsApproval` as long as the step is untainted and the transcript empty.
    if (chatAction && target && m_deps.chatApprovals)
        m_deps.chatApprovals->add(m_request.conversation.id, *chatAction);
    return true;
}

void AssistantAgentTurn::runTool(const AssistantTool& tool, const AssistantToolCall& call, bool approvedByUser)
{
    // Started after the approval, so the logged duration leaves out the time the person took to
    // answer.
    QElapsedTimer started;
    started.start();
    showPartial(onMain([&] {
        return m_showModelNames ? u"\u2699\uFE0E "_qs + tool.name + u"…"_qs
                                : labelled(u"Quillmarsh is working on “%@”…"_qs, tool.name);
    }));
    QString result;
    bool succeeded = false;
    try {
        // A run supplied through the dependencies takes precedence over the tool's own. An entry
        // that exists but is empty does not fall back to `tool.run`; it throws below.
        const auto own = m_deps.toolRuns.find(tool.name);
        const AssistantTool::Run& run = own != m_deps.toolRuns.end() ? own->second : tool.run;
        if (!run)
            throw AssistantToolError(tool.name + u" is not available in this build yet."_qs);
        result = run(call, m_request.services, m_token);
        succeeded = true;
    } catch (...) {
        // A throw becomes result text, so a failed run is still logged, put in the transcript and
        // posted like a successful one.
        result = u"ERROR: "_qs + failureDescription(std::current_exception());
    }
    // Without the person's approval only local reads and long computations get this far, so "plan"
    // marks a long computation. An `open_item` approved earlier in the chat is logged as "user".
    const QString approvedBy = approvedByUser                                  ? u"user"_qs
                               : tool.risk == AssistantToolRisk::localRead ? u"auto(localRead)"_qs
                                                                            : u"plan"_qs;
    recordAction(tool.name, call.args, tool.risk, approvedBy,
                 succeeded ? AssistantActionRecord::Outcome::ok : AssistantActionRecord::Outcome::failed,
                 leadingGraphemes(result, AssistantAgent::summaryCharacters), started.elapsed());
    addToTranscript(tool.name, call.args, result);
    // Failed runs are left out, since their result is error text and not something an answer could
    // cite.
    if (succeeded && tool.risk == AssistantToolRisk::localRead && m_isLocal)
        refreshToolEvidence(tool.name, result);
    postToolMessage(tool.name, call.args, result, AgentToolOutcome::ofRun(succeeded, result, tool.risk),
                    onMain([&] {
                        return labelled(succeeded ? u"Quillmarsh completed “%@”."_qs : failedNotice, tool.name);
                    }));
}

// Evidence adds up over the turn: each local read appends one document, then retrieval runs again
// over the attachments and all reads so far, and its outcome replaces the current retrieval.
void AssistantAgentTurn::refreshToolEvidence(const QString& toolName, const QString& result)
{
    const QString text = leadingGraphemes(result, AssistantAgent::evidenceCharacters);
    // The digest covers the shortened text, so a difference beyond `evidenceCharacters` does not
    // change it.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
    const QString stepNumber = QString::number(m_stepIndex + 1);
    // The step is part of the key, counted from one: `m_stepIndex` 2 gives a key ending in ":3".
    // The same text read at two steps therefore gets different keys.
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
        // Once a stop is requested, any failure counts as cancellation and ends the turn here
        // instead of being logged as a retrieval error.
        if (isCancellation(failure) || m_token.stop_requested())
            throw CancellationError();
        QuillmarshLog::app.error(u"Tool evidence retrieval failed: "_qs + failureDescription(failure));
        // The earlier retrieval is dropped too, as it does not cover the newest read. The turn
        // goes on, with no retrieval to cite from.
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
    // With technical names hidden the chat stores only the notice, and the result itself reaches
    // the model through the transcript.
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
    // Counted from one, like the revision of the tool evidence, so a log entry and a document from
    // the same step carry the same number.
    record.step = m_stepIndex + 1;
    record.tool = toolName;
    record.args = args;
    record.risk = rawRisk(risk);
    record.approvedBy = approvedBy;
    record.outcome = outcome;
    record.summary = leadingGraphemes(summary, AssistantAgent::summaryCharacters);
    record.durationMs = durationMs;
    // Without a log the record is dropped. The append runs on the main thread.
    if (m_deps.actionLog)
        onMain([&] { m_deps.actionLog->append(record); });
}

} // namespace qm
