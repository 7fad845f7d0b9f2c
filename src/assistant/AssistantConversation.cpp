// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantConversation.h"

#include "assistant/AssistantRecordCoding.h"

namespace qm {

using namespace assistantcoding;

// Converts a chat's record to JSON and back and hashes it, with the same field set in all three
// functions. Id, title, the two dates and the preferences are required on reading; the project and
// the research fields may be absent. The preferences are a nested object that encodes and decodes
// itself. A new field has to be added to both toJson() and fromJson(), or it is lost when a chat
// is saved and loaded.
QJsonObject AssistantConversation::toJson() const
{
    QJsonObject out{{"id", uuidText(id)},
                    {"title", title},
                    {"createdAt", dateText(createdAt)},
                    {"updatedAt", dateText(updatedAt)},
                    {"preferences", preferences.toJson()}};
    insertOptional(out, "project", project);
    insertOptional(out, "researchSourceIDs", researchSourceIDs);
    insertOptional(out, "researchDossierID", researchDossierID);
    // The key is written only when a mode is set, so its absence in a stored record means none.
    // The value has to be turned into its raw text first, which is why it is handled apart from
    // the fields above.
    if (researchMode)
        out.insert("researchMode", enumRawValue(*researchMode, assistantResearchModeRawValues));
    return out;
}

AssistantConversation AssistantConversation::fromJson(const QJsonObject& object)
{
    AssistantConversation conversation;
    conversation.id = requireUuid(object, "id");
    conversation.title = json::requireString(object, "title");
    conversation.createdAt = requireDate(object, "createdAt");
    conversation.updatedAt = requireDate(object, "updatedAt");
    // The key must hold an object; its content is then checked by the preferences' own decoder.
    conversation.preferences = AssistantConversationPreferences::fromJson(json::requireObject(object, "preferences"));
    conversation.project = json::optionalString(object, "project");
    conversation.researchSourceIDs = optionalUuidList(object, "researchSourceIDs");
    conversation.researchDossierID = optionalUuid(object, "researchDossierID");
    // Read with the same raw value table toJson() writes with, so a mode survives a save and load
    // unchanged.
    conversation.researchMode =
        optionalEnum<AssistantResearchMode>(object, "researchMode", assistantResearchModeRawValues);
    return conversation;
}

size_t qHash(const AssistantConversation& conversation, size_t seed)
{
    // Takes the required fields first and passes the result on as the seed for each optional one,
    // so every field contributes to the final hash.
    seed = qHashMulti(seed, conversation.id, conversation.title, conversation.createdAt, conversation.updatedAt,
                      conversation.preferences);
    seed = hashOf(conversation.project, seed);
    seed = hashOf(conversation.researchSourceIDs, seed);
    seed = hashOf(conversation.researchDossierID, seed);
    // The flag goes in ahead of the value to keep "no mode" distinct from the first enumerator,
    // whose int value can be 0.
    return conversation.researchMode ? qHashMulti(seed, true, int(*conversation.researchMode))
                                     : qHashMulti(seed, false);
}

} // namespace qm
