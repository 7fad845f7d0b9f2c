// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantResearchRequest.h"

#include "assistant/AssistantRecordCoding.h"
#include "research/ResearchCoding.h"

namespace qm {

using namespace assistantcoding;

// Writes, reads and hashes a research request. Kind, query and both id lists are always written
// and must be present when read; the other fields are left out when absent and read back as
// absent. The plan does its own coding, and the hash reuses its JSON form.
QJsonObject AssistantResearchRequest::toJson() const
{
    QJsonObject out{{"kind", enumRawValue(kind, kindRawValues)},
                    {"query", query},
                    {"sourceIDs", uuidArray(sourceIDs)},
                    {"attachmentIDs", uuidArray(attachmentIDs)}};
    insertOptional(out, "term", term);
    insertOptional(out, "dossierID", dossierID);
    insertOptional(out, "analyzeAfterCollect", analyzeAfterCollect);
    if (plan)
        out.insert("plan", plan->toJson());
    return out;
}

AssistantResearchRequest AssistantResearchRequest::fromJson(const QJsonObject& object)
{
    AssistantResearchRequest request;
    request.kind = requireEnum<Kind>(object, "kind", kindRawValues);
    request.query = json::requireString(object, "query");
    request.term = json::optionalString(object, "term");
    request.sourceIDs = requireUuidList(object, "sourceIDs");
    request.attachmentIDs = requireUuidList(object, "attachmentIDs");
    request.dossierID = optionalUuid(object, "dossierID");
    request.analyzeAfterCollect = json::optionalBool(object, "analyzeAfterCollect");
    if (const auto plan = optionalObject(object, "plan"))
        request.plan = ResearchRequestPlan::fromJson(*plan);
    return request;
}

size_t qHash(const AssistantResearchRequest& request, size_t seed)
{
    seed = qHashMulti(seed, int(request.kind), request.query);
    seed = hashOf(request.term, seed);
    // Each list feeds its length before its ids: lists {A} and {B, C} feed 1, A, 2, B, C, while
    // {A, B} and {C} feed 2, A, B, 1, C.
    seed = hashOf(request.sourceIDs, seed);
    seed = hashOf(request.attachmentIDs, seed);
    seed = hashOf(request.dossierID, seed);
    // An absent value feeds false, a held false feeds true and then false, so the hash input
    // differs just as equality does.
    seed = hashOf(request.analyzeAfterCollect, seed);
    // The plan's hash follows its own equality, which compares texts by their
    // canonical form.
    return request.plan ? researchcoding::hashOf(request.plan->toJson(), qHashMulti(seed, true))
                        : qHashMulti(seed, false);
}

} // namespace qm
