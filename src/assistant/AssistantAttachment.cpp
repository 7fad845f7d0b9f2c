// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantAttachment.h"

#include "assistant/AssistantRecordCoding.h"

namespace qm {

using namespace assistantcoding;

// Converts an attachment record to JSON and back and hashes it for use in Qt containers. toJson()
// and fromJson() mirror each other: a key written by one must be read under the same name and in
// the same text form by the other, or stored records no longer load. Ids, dates and enums travel
// as text, enums through the raw value tables in the header. Error message, image path and
// research source are optional; the other fields are required on reading.
QJsonObject AssistantAttachment::toJson() const
{
    QJsonObject out{{"id", uuidText(id)},
                    {"conversationID", uuidText(conversationID)},
                    {"displayName", displayName},
                    {"kind", enumRawValue(kind, assistantAttachmentKindRawValues)},
                    {"contentType", contentType},
                    {"byteSize", byteSize},
                    {"sha256", sha256},
                    {"extractedTextRelativePath", extractedTextRelativePath},
                    {"createdAt", dateText(createdAt)},
                    {"status", enumRawValue(status, assistantAttachmentStatusRawValues)},
                    {"note", note}};
    insertOptional(out, "errorMessage", errorMessage);
    insertOptional(out, "imageRelativePath", imageRelativePath);
    insertOptional(out, "researchSourceID", researchSourceID);
    return out;
}

AssistantAttachment AssistantAttachment::fromJson(const QJsonObject& object)
{
    // Starts out with a fresh id and the current time from the member initialisers, and both are
    // overwritten below. A field added to the struct but not read here would silently keep its
    // default after loading.
    AssistantAttachment attachment;
    attachment.id = requireUuid(object, "id");
    attachment.conversationID = requireUuid(object, "conversationID");
    attachment.displayName = json::requireString(object, "displayName");
    // Kind and status are matched by their raw text, not by number, so the enumerators' stored
    // texts must stay stable while records exist.
    attachment.kind = requireEnum<AssistantAttachmentKind>(object, "kind", assistantAttachmentKindRawValues);
    attachment.contentType = json::requireString(object, "contentType");
    attachment.byteSize = json::requireInt(object, "byteSize");
    attachment.sha256 = json::requireString(object, "sha256");
    attachment.extractedTextRelativePath = json::requireString(object, "extractedTextRelativePath");
    attachment.createdAt = requireDate(object, "createdAt");
    attachment.status =
        requireEnum<AssistantAttachmentStatus>(object, "status", assistantAttachmentStatusRawValues);
    attachment.note = json::requireString(object, "note");
    attachment.errorMessage = json::optionalString(object, "errorMessage");
    attachment.imageRelativePath = json::optionalString(object, "imageRelativePath");
    attachment.researchSourceID = optionalUuid(object, "researchSourceID");
    return attachment;
}

size_t qHash(const AssistantAttachment& attachment, size_t seed)
{
    // Covers the same fields as the defaulted operator==, so equal records get equal hashes. The
    // enums are hashed as their int values.
    seed = qHashMulti(seed, attachment.id, attachment.conversationID, attachment.displayName, int(attachment.kind),
                      attachment.contentType, attachment.byteSize, attachment.sha256,
                      attachment.extractedTextRelativePath, attachment.createdAt, int(attachment.status),
                      attachment.note);
    // Each result is the seed of the next call, so the optional fields build on everything hashed
    // before them; passing the original seed again would discard the earlier fields.
    seed = hashOf(attachment.errorMessage, seed);
    seed = hashOf(attachment.imageRelativePath, seed);
    return hashOf(attachment.researchSourceID, seed);
}

} // namespace qm
