// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AgentConversationAssembly.h"

#include "assistant/agent/AgentFailureText.h"
#include "assistant/agent/UntrustedBlocks.h"
#include "base/CancellationError.h"
#include "base/JsonFields.h"
#include "base/text/Graphemes.h"
#include "core/QuillmarshLog.h"
#include "core/roles/ListeningControl.h"
#include "library/StableIdentifier.h"

namespace qm::AgentConversationAssembly {

// Prepares the extra material of an agent turn: attachments become documents for the retrieval
// function the caller passes in, live listening becomes a block of text, and text can be added to
// the last user turn. The functions keep no state of their own. A document's source id is derived
// from both the attachment's id and its content digest, while the resource, attachment and
// external ids all carry the attachment's id alone.
AssistantRAGDocument attachmentDocument(const AssistantAttachmentContext& context)
{
    const AssistantAttachment& attachment = context.attachment;
    const QString idText = json::uuidText(attachment.id);
    AssistantRAGDocument document;
    document.source.id = makeStableIdentifier(u"src"_qs, {idText, attachment.sha256});
    document.source.displayName = attachment.displayName;
    document.source.kind = attachment.kind == AssistantAttachmentKind::imageOCR ? AssistantRAGSource::Kind::imageOCR
                                                                                : AssistantRAGSource::Kind::attachment;
    document.source.contentType = attachment.contentType;
    document.source.resourceID = attachment.id;
    document.source.attachmentID = attachment.id;
    document.source.externalID = idText;
    document.source.contentDigest = attachment.sha256;
    document.text = context.extractedText;
    return document;
}

std::optional<AssistantRAGRetrieval> retrieveAttachmentEvidence(const QString& question,
                                                                const std::vector<AssistantAttachmentContext>& contexts,
                                                                bool allowed, const Retrieve& retrieve,
                                                                std::stop_token token)
{
    const QString trimmed = question.trimmed();
    // Checked before any document is built. The length is counted in graphemes, so a letter with a
    // combining accent is one character and not enough. An empty retrieve function ends here too,
    // as calling it would throw.
    if (!allowed || graphemeCount(trimmed, 2) < 2 || contexts.empty() || !retrieve)
        return std::nullopt;
    std::vector<AssistantRAGDocument> documents;
    for (const AssistantAttachmentContext& context : contexts)
        documents.push_back(attachmentDocument(context));
    try {
        return retrieve(trimmed, documents, token);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Once a stop is requested, any failure counts as the cancellation, whatever its type.
        // Otherwise an interrupted retrieval could be logged as an error and the turn would carry
        // on without evidence after the user stopped it.
        if (isCancellation(failure) || token.stop_requested())
            throw CancellationError();
        QuillmarshLog::app.error(u"Local RAG retrieval failed: "_qs + failureDescription(failure));
        return std::nullopt;
    }
}

QString liveAudioContext(ListeningControl& listening)
{
    if (!listening.isListening())
        return {};
    const QString transcript = listening.transcriptText();
    // The cut is placed by graphemes, so it does not split a character made of several code units.
    // For 10,000 one-unit characters the tail starts at index 7,000. Trimming comes after the cut,
    // so the tail may be shorter, and a tail of blanks only gets the note below.
    const QString tail = transcript.mid(graphemesBefore(transcript, transcript.size(), 3000)).trimmed();
    if (!tail.isEmpty())
        return UntrustedBlocks::liveAudioBlock(tail, listening.sourceLabel());
    return u"\n\nLIVE AUDIO: Listen Mode is running ("_qs + listening.sourceLabel()
           + u") but no speech has been captured yet."_qs;
}

std::vector<LLMQueryConversationMessage> appendToLastUserMessage(const QString& text,
                                                                 std::vector<LLMQueryConversationMessage> messages)
{
    if (text.isEmpty())
        return messages;
    // Searches from the back so that the latest user turn is changed even if other turns follow
    // it, and stops after one. For user, assistant, user, assistant it is the third message that
    // grows.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
        if (it->role == LLMQueryConversationMessage::Role::user) {
            // No separator is added, so the text has to bring its own line breaks, as the note in
            // liveAudioContext() does.
            it->content += text;
            break;
        }
    return messages;
}

} // namespace qm::AgentConversationAssembly
