// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/AttachmentJobPrompt.h"

namespace qm {

// Words an attachment action as a request to the model, with the attachment's name set in quotes
// exactly as it was given.
std::optional<QString> attachmentJobPrompt(const AssistantToolProposal& proposal, const QString& attachmentName)
{
    switch (proposal.kind) {
    case AssistantToolKind::summarizeAttachment:
        return u"Summarize the attached document “"_qs + attachmentName
               + u"”. Give the main idea, key facts, decisions, risks, and next actions. Cite the source label."_qs;
    case AssistantToolKind::translateAttachment:
        // The fallback applies only when the argument is absent; one that is present but empty
        // goes into the sentence as it is.
        return u"Translate the attached document “"_qs + attachmentName + u"” into "_qs
               + proposal.argument.value_or(u"English"_qs)
               + u". Preserve meaning, names, numbers, and structure."_qs;
    default:
        return std::nullopt;
    }
}

} // namespace qm
