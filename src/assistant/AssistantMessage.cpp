// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantMessage.h"

#include "assistant/AssistantRecordCoding.h"
#include "core/CausedFailure.h"
#include "library/AssistantRAGCoding.h"

namespace qm {

using namespace assistantcoding;

namespace {

// The stored cause of a failed message: by its name, which a later version may
// no longer know (then none, the message still readable), or null for a
// failure of no known cause; a record from before causes were stored has the
// cause its message names.
std::optional<FailureCause> errorCauseFromJson(const QJsonObject& object, const std::optional<QString>& errorMessage)
{
    const QJsonValue stored = object.value("errorCause");
    if (stored.isString())
        return failureCauseFromRawValue(stored.toString());
    if (!stored.isUndefined() || !errorMessage)
        return std::nullopt;
    return causedFailureOfWords(*errorMessage).cause;
}

} // namespace

QJsonObject AssistantMessage::toJson() const
{
    QJsonObject out{{"id", uuidText(id)},
                    {"conversationID", uuidText(conversationID)},
                    {"sequence", sequence},
                    {"role", enumRawValue(role, assistantMessageRoleRawValues)},
                    {"text", text},
                    {"createdAt", dateText(createdAt)},
                    {"status", enumRawValue(status, assistantMessageStatusRawValues)},
                    {"attachmentIDs", uuidArray(attachmentIDs)}};
    insertOptional(out, "modelLabel", modelLabel);
    insertOptional(out, "errorMessage", errorMessage);
    // A failure of no known cause says so (null), so loading it later does
    // not take it for a record from before causes were stored.
    if (errorCause)
        out.insert("errorCause", failureCauseRawValue(*errorCause));
    else if (errorMessage)
        out.insert("errorCause", QJsonValue::Null);
    insertOptional(out, "reasoning", reasoning);
    if (citations) {
        QJsonArray array;
        for (const AssistantRAGCitation& citation : *citations)
            array.append(assistantragcoding::toJson(citation));
        out.insert("citations", array);
    }
    insertOptional(out, "citationValidationVersion", citationValidationVersion);
    if (researchRequest)
        out.insert("researchRequest", researchRequest->toJson());
    insertOptional(out, "researchDossierID", researchDossierID);
    insertOptional(out, "toolID", toolID);
    if (toolOutcome)
        out.insert("toolOutcome", enumRawValue(*toolOutcome, assistantToolOutcomeRawValues));
    return out;
}

AssistantMessage AssistantMessage::fromJson(const QJsonObject& object)
{
    AssistantMessage message;
    message.id = requireUuid(object, "id");
    message.conversationID = requireUuid(object, "conversationID");
    message.sequence = json::requireInt(object, "sequence");
    message.role = requireEnum<AssistantMessageRole>(object, "role", assistantMessageRoleRawValues);
    message.text = json::requireString(object, "text");
    message.createdAt = requireDate(object, "createdAt");
    message.status = requireEnum<AssistantMessageStatus>(object, "status", assistantMessageStatusRawValues);
    message.attachmentIDs = requireUuidList(object, "attachmentIDs");
    message.modelLabel = json::optionalString(object, "modelLabel");
    message.errorMessage = json::optionalString(object, "errorMessage");
    message.errorCause = errorCauseFromJson(object, message.errorMessage);
    message.reasoning = json::optionalString(object, "reasoning");
    const QJsonValue citations = object.value("citations");
    if (!citations.isUndefined() && !citations.isNull()) {
        if (!citations.isArray())
            json::throwFieldError("citations", "is not a list");
        message.citations = recordList(citations.toArray(), "citations", assistantragcoding::citationFromJson);
    }
    message.citationValidationVersion = optionalInt(object, "citationValidationVersion");
    if (const auto request = optionalObject(object, "researchRequest"))
        message.researchRequest = AssistantResearchRequest::fromJson(*request);
    message.researchDossierID = optionalUuid(object, "researchDossierID");
    message.toolID = json::optionalString(object, "toolID");
    // An outcome this version does not know reads as none (the row then makes
    // no claim) rather than making the whole message unreadable.
    if (const auto outcome = json::optionalString(object, "toolOutcome"))
        message.toolOutcome = enumFromRawValue<AssistantToolOutcome>(*outcome, assistantToolOutcomeRawValues);
    return message;
}

size_t qHash(const AssistantMessage& message, size_t seed)
{
    seed = qHashMulti(seed, message.id, message.conversationID, message.sequence, int(message.role), message.text,
                      message.createdAt, int(message.status));
    seed = hashOf(message.attachmentIDs, seed);
    seed = hashOf(message.modelLabel, seed);
    seed = hashOf(message.errorMessage, seed);
    seed = message.errorCause ? qHashMulti(seed, int(*message.errorCause)) : seed;
    seed = hashOf(message.reasoning, seed);
    seed = hashOf(message.citations, seed);
    seed = hashOf(message.citationValidationVersion, seed);
    seed = hashOf(message.researchRequest, seed);
    seed = hashOf(message.researchDossierID, seed);
    seed = hashOf(message.toolID, seed);
    return message.toolOutcome ? qHashMulti(seed, int(*message.toolOutcome)) : seed;
}

} // namespace qm
