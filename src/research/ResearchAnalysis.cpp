// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchAnalysis.h"

#include "research/ResearchCoding.h"

namespace qm {

using namespace researchcoding;

QJsonObject ResearchAnalysis::toJson() const
{
    QJsonObject out{{"id", uuidText(id)}, {"question", question}, {"text", text}, {"createdAt", createdAt}};
    if (work)
        out.insert("work", work->toJson());
    return out;
}

ResearchAnalysis ResearchAnalysis::fromJson(const QJsonObject& object)
{
    ResearchAnalysis analysis{requireUuid(object, "id"), json::requireString(object, "question"),
                              json::requireString(object, "text"), requireDate(object, "createdAt"), std::nullopt};
    if (const QJsonValue work = object.value("work"); !work.isUndefined() && !work.isNull())
        analysis.work = ResearchAnalysisWork::fromJson(json::requireObject(object, "work"));
    return analysis;
}

bool ResearchAnalysis::operator==(const ResearchAnalysis& other) const
{
    return id == other.id && sameText(question, other.question) && sameText(text, other.text)
           && createdAt == other.createdAt && work == other.work;
}

size_t qHash(const ResearchAnalysis& analysis, size_t seed)
{
    return hashOf(analysis.toJson(), seed);
}

} // namespace qm
