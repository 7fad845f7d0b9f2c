// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AssistantAgentTurn.h"

#include "assistant/agent/AgentFailureText.h"
#include "assistant/agent/AgentReplyReading.h"
#include "assistant/agent/AgentReplyStream.h"
#include "assistant/agent/AgentSystemPrompt.h"
#include "assistant/prompt/AssistantContextBuilder.h"
#include "assistant/prompt/CitationValidation.h"
#include "assistant/repository/AssistantRepository.h"
#include "assistant/tools/AssistantToolRunSupport.h"
#include "assistant/tools/EngineToolRules.h"
#include "base/CancellationError.h"
#include "base/JsonFields.h"
#include "base/MainThreadWait.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/roles/ListeningControl.h"
#include "llm/BuiltinModel.h"
#include "llm/query/ConversationPrompt.h"
#include "llm/query/LLMQuery.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace qm {
namespace {

using Role = LLMQueryConversationMessage::Role;

// These notices stay in English here and go through localized on the main thread at the moment
// they are answered.
const QString noEvidenceText = u"I couldn't find relevant evidence in the selected sources. Try a more specific "
                               u"question or choose another file."_qs;
const QString unverifiedText = u"I couldn't verify the answer against the attached sources. Please try again; your "
                               u"files were not sent anywhere."_qs;
const QString cutShortNotice = u"This answer was cut short: it reached the length limit of one reply."_qs;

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

// The result points into the vector passed in, so that vector must outlive it; a temporary would
// leave it dangling. Null when the user has written nothing.
const AssistantMessage* lastUserMessage(const std::vector<AssistantMessage>& messages)
{
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
        if (it->role == AssistantMessageRole::user)
            return &*it;
    return nullptr;
}

// An answer without a single resolved citation fails here even when it has no unknown ids and no
// unsupported claims.
bool isFullyCited(const CitationValidation::CitationValidationResult& result)
{
    return !result.citations.empty() && result.unknownIDs.isEmpty() && result.unsupportedClaimCount == 0;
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

// Runs once, before the first step. One visit to the main thread reads the settings and the store
// together, so they belong to the same moment; the retrieval then runs on the worker.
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
        // Only attachments that a message of the history names are used; others the store holds
        // are left out.
        QSet<QUuid> attachmentIDs;
        for (const AssistantMessage& message : historyWithout(messages, m_request.assistantMessageID))
            for (const QUuid& id : message.attachmentIDs)
                attachmentIDs.insert(id);
        for (const auto& [id, context] : m_host.attachments())
            if (attachmentIDs.contains(id))
                m_attachmentContexts.push_back(context);
        // The map yields contexts by id, so attachments with the same creation time stay in id
        // order. prepareStep relies on this order when it takes the first images up to its limit.
        std::stable_sort(m_attachmentContexts.begin(), m_attachmentContexts.end(),
                         [](const AssistantAttachmentContext& a, const AssistantAttachmentContext& b) {
                             return a.attachment.createdAt < b.attachment.createdAt;
                         });
        const AssistantMessage* user = lastUserMessage(messages);
        // The text is copied while messages is alive, because user points into it.
        m_query = user ? user->text : QString();
    });
    m_isLocal = EngineToolRules::engineIsLocal(m_request.engine);
    std::optional<AssistantRAGRetrieval> retrieval = AgentConversationAssembly::retrieveAttachmentEvidence(
        m_query, m_attachmentContexts, m_isLocal, m_deps.retrieve, m_token);
    // An empty retrieval is dropped, so a set m_currentRetrieval means here that there are
    // matches; run and prepareStep test only whether it is set.
    if (retrieval && !retrieval->matches.empty())
        m_currentRetrieval = std::move(retrieval);
}

// Drives the turn: each round prepares a step, generates a reply and reads it. A reply without a
// call becomes the final answer; a call is performed and the next round begins, until the step
// limit ends the turn. It blocks on the main thread's work, so it must be called from a worker.
AssistantAgentResult AssistantAgentTurn::run()
{
    setUp();
    // With a local engine and attachments but no matching passage, the turn ends here before the
    // model is asked anything.
    if (m_isLocal && !m_attachmentContexts.empty() && !m_currentRetrieval)
        return {onMain([] { return localized(noEvidenceText); }), {}, AssistantAgentResult::citationRulesVersion, {}};

    while (true) {
        throwIfCancelled(m_token);
        // Built anew each round, because the stored messages, the live audio and the model
        // inventory may have changed since the last one.
        const Step step = prepareStep();
        std::vector<LLMQueryConversationMessage> messages = step.package.messages;
        messages.insert(messages.end(), m_transcript.begin(), m_transcript.end());
        std::optional<QString> reasoning;
        Reply generated = generate(step.package.system, messages, step.images, &reasoning, true);

        AgentReplyReading read = AgentReplyReading::of(generated.text, generated.cutShort);
        // From here on the text is what the reading kept as the answer, and finalAnswer works on
        // that instead of the raw reply.
        generated.text = std::move(read.answer);
        if (read.shown)
            showPartial(*read.shown);
        // Checked again after the generation, so a stop that came meanwhile keeps the reply's tool
        // call from being performed.
        throwIfCancelled(m_token);
        if (!read.call) {
            AssistantAgentResult result = finalAnswer(generated, step);
            result.reasoning = reasoning;
            return result;
        }
        // A refusal is logged with a duration of 0 and does not end the turn: the model gets
        // another round, and the refusal uses up a step as a run would.
        if (const std::optional<Denial> denial = performToolCall(*read.call, step))
            recordAction(denial->call.name, denial->call.args, denial->risk, u"user"_qs,
                         AssistantActionRecord::Outcome::denied, u"denied by user"_qs, 0);
        // With a limit of 8, index 7 is the last step. Its call is still performed, but the fixed
        // limit text answers instead of a ninth generation.
        if (m_stepIndex >= AssistantAgent::stepLimit - 1)
            return stepLimitAnswer(step);
        ++m_stepIndex;
    }
}

// Builds what one generation needs. State of the store is copied out in a single visit to the main
// thread, and the rest is done on the worker from those copies.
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
        // Live audio is read only for a local engine, so nothing that is heard enters the prompt
        // when a network engine is chosen.
        if (m_isLocal && m_request.services.listening)
            read.liveAudio = AgentConversationAssembly::liveAudioContext(*m_request.services.listening);
        return read;
    });
    // Off the main thread: the block may look at model files on disk.
    const QString inventory =
        m_deps.inventoryBlock ? m_deps.inventoryBlock(m_showModelNames, m_request.services.transcription) : QString();

    Step step;
    // Tells the prompt builder which attachments go along as pictures; an id is added only when
    // its file was found.
    QSet<QUuid> imageIDs;
    const BuiltinModel model = BuiltinModels::resolve(m_builtinModel);
    if (isImageCapable(model) && m_isLocal) {
        for (const AssistantAttachmentContext& context : m_attachmentContexts) {
            // Counts images actually added, so an attachment whose file is missing does not use up
            // one of the four places.
            if (step.images.size() >= AssistantAgent::maximumImages)
                break;
            const AssistantAttachment& attachment = context.attachment;
            // Only pictures attached to the latest user message are sent again as images, not
            // those of earlier messages.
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
        // Retrieved passages take the place of the attachments' full contexts. For a network
        // engine both stay empty, so the builder never receives the attachments' text.
        step.retrieval = m_currentRetrieval;
        if (!m_currentRetrieval)
            contexts = m_attachmentContexts;
    }
    AssistantPromptPackage package = AssistantContextBuilder::buildPromptPackage(
        m_request.conversation, reading.history, contexts, AssistantAgent::promptBudget, imageIDs, step.retrieval);
    package.messages = AgentConversationAssembly::appendToLastUserMessage(reading.liveAudio, std::move(package.messages));
    const bool privacyNote = !m_isLocal && !m_attachmentContexts.empty();
    package.system = AgentSystemPrompt::assemble(package.system, inventory, privacyNote);
    // With the content held back, the package must not claim sources: clearing the allowlist and
    // the flag makes finalAnswer take its path without citation rules.
    if (privacyNote) {
        package.includedAttachmentNames.clear();
        package.citationAllowlist.clear();
        package.retrievalWasUsed = false;
    }
    // Live audio is tested separately because it was added after the package was built. This must
    // be read before the package is moved from.
    step.untrusted = package.containsUntrustedContext || !reading.liveAudio.isEmpty();
    step.package = std::move(package);
    return step;
}

// Runs one generation and waits for it. The model's own calls and the citation rewrite both come
// through here, so the token bound and the cut to one turn apply to both.
AssistantAgentTurn::Reply AssistantAgentTurn::generate(const QString& system,
                                                       const std::vector<LLMQueryConversationMessage>& messages,
                                                       const QStringList& images, std::optional<QString>* reasoning,
                                                       bool streamed)
{
    if (messages.empty())
        throw LLMQuery::LLMError(u"Conversation is empty."_qs);
    // A built-in engine named by the request brings its own model; otherwise the one from the
    // settings is used.
    const bool builtIn = m_request.engine && m_request.engine->kind == TranslationEngineServer::Kind::builtInMLX;
    const BuiltinModel model = BuiltinModels::resolve(builtIn ? m_request.engine->model : m_builtinModel);
    ChatRequest request;
    request.model = model;
    request.instructions = system;
    request.prompt = renderConversationPrompt(messages);
    // Tested again because the model chosen here can differ from the one prepareStep looked at.
    if (isImageCapable(model))
        request.images = images;
    request.status = [](const QString& status) { QuillmarshLog::listen.info(u"MLX Ask: "_qs + status); };
    request.maxTokens = AssistantAgent::replyTokenLimit;
    // Shared with the callback, so the flag stays valid for as long as the request holds it, and
    // atomic because the engine may set it from another thread.
    auto cutShort = std::make_shared<std::atomic<bool>>(false);
    request.onStop = [cutShort](LlmStopReason reason) { *cutShort = reason == LlmStopReason::length; };
    // The citation rewrite passes false and streams nothing, so the user does not see a draft that
    // may still fail its check.
    AgentReplyStream stream(streamed ? m_request.onPartialReply : std::function<void(const QString&)>());
    if (streamed && m_request.onPartialReply)
        request.onToken = stream.onToken();
    // The text and its lock live together in one shared object. Each call replaces the text, so
    // the last one reported is kept.
    auto captured = std::make_shared<std::pair<std::mutex, std::optional<QString>>>();
    request.onReasoning = [captured](const QString& text) {
        std::lock_guard lock(captured->first);
        captured->second = text;
    };
    if (!m_deps.generate)
        throw std::logic_error("The agent was made without its engine");
    // Only the start happens on the main thread; the wait is on this worker, which leaves the main
    // thread free to deliver tokens.
    QFuture<QString> future = onMain([&] { return m_deps.generate(std::move(request), m_token); });
    future.waitForFinished();
    // Closed before result(), which rethrows the engine's error: on either way out, late pieces
    // can no longer replace what is shown next.
    stream.close();
    // Every reply, the citation pass's rewrite too, is cut to its own turn.
    Reply reply{replyWithinItsTurn(future.result()), *cutShort};
    if (reasoning) {
        std::lock_guard lock(captured->first);
        *reasoning = captured->second;
    }
    return reply;
}

void AssistantAgentTurn::showPartial(const QString& text)
{
    if (m_request.onPartialReply)
        onMain([&] { m_request.onPartialReply(text); });
}

// Settles the answer in a fixed order: missing evidence first, then replies that used no
// retrieval, then fully cited replies and clarifying questions, and last a single attempt at
// correcting the citations.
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
    // Without retrieval there is nothing to cite, so the result carries no rules version.
    if (!step.package.retrievalWasUsed)
        return {told(checked.text, reply.cutShort), checked.citations, std::nullopt, {}};
    // A reply that asks the user to clarify states no facts from the sources and passes without
    // citations.
    if (isFullyCited(checked) || LLMQuery::isClarificationReply(checked.text))
        return answer(checked, reply.cutShort);
    if (const std::optional<Reply> corrected = correctCitations(checked.text, step)) {
        const CitationValidation::CitationValidationResult second =
            CitationValidation::validateCitationMarkers(corrected->text, step.package.citationAllowlist);
        // The rewrite is held to the stricter test: it must be fully cited, and a clarifying
        // question no longer passes. Otherwise the unverified notice replaces both drafts.
        if (isFullyCited(second))
            return answer(second, corrected->cutShort);
    }
    return {onMain([] { return localized(unverifiedText); }), {}, AssistantAgentResult::citationRulesVersion, {}};
}

// Asks the model once to add markers to the draft. None means that the attempt failed, which
// finalAnswer answers with the unverified notice.
std::optional<AssistantAgentTurn::Reply> AssistantAgentTurn::correctCitations(const QString& draft, const Step& step)
{
    QStringList ids;
    for (const auto& entry : step.package.citationAllowlist)
        ids.append(entry.first);
    // Sorted so that the instruction reads the same whatever order the allowlist yields.
    ids.sort();
    const QString instruction =
        u"Rewrite the draft once so every factual claim taken from the retrieved material has at least one exact "
        u"citation marker from this allowlist: "_qs
        + ids.join(u", "_qs)
        + u". Use only markers already printed next to the source blocks. Do not invent ids, add facts, call tools, "
          u"or discuss this instruction. If the sources do not support the answer, say so and cite the source that "
          u"establishes the limitation."_qs;
    // The draft and the instruction go into a local copy; m_transcript does not keep them.
    std::vector<LLMQueryConversationMessage> messages = step.package.messages;
    messages.insert(messages.end(), m_transcript.begin(), m_transcript.end());
    messages.push_back({Role::assistant, draft});
    messages.push_back({Role::user, instruction});
    try {
        return generate(step.package.system, messages, step.images, nullptr, false);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A stop must end the whole turn, so it is thrown on even when the engine reported it as
        // some other error. Other failures are logged and cost only the correction.
        if (isCancellation(failure) || m_token.stop_requested())
            throw CancellationError();
        QuillmarshLog::app.error(u"Citation correction failed: "_qs + failureDescription(failure));
        return std::nullopt;
    }
}

// The text names the limit through its placeholder, giving "(8)". It has no citations, but still
// carries the rules version when the step rested on retrieved passages.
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

// Each request gets a turn object of its own, so transcript, evidence and step count never carry
// over to the next.
AssistantAgentResult runAssistantAgentTurn(AssistantAgentHost& host, const Dependencies& dependencies,
                                           const Request& request, std::stop_token token)
{
    return AssistantAgentTurn(host, dependencies, request, std::move(token)).run();
}

} // namespace AssistantAgent

} // namespace qm
