// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchPassageSelector.h"

#include "base/JsonFields.h"

namespace qm::ResearchPassageSelector {

QJsonObject Passage::toJson() const
{
    return {{"id", id}, {"text", text}, {"inCore", inCore}, {"start", start}, {"end", end}};
}

Passage Passage::fromJson(const QJsonObject& object)
{
    return {json::requireString(object, "id"), json::requireString(object, "text"), json::requireBool(object, "inCore"),
            json::requireInt(object, "start"), json::requireInt(object, "end")};
}

} // namespace qm::ResearchPassageSelector
