// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchStatisticsResult.h"

#include "research/ResearchCoding.h"

namespace qm {

using namespace researchcoding;

using Result = ResearchStatisticsResult;

QJsonObject Result::SectionScope::toJson() const
{
    QJsonObject out{{"sectionIndex", sectionIndex},
                    {"title", title},
                    {"startUTF16Offset", startUTF16Offset},
                    {"endUTF16Offset", endUTF16Offset}};
    if (page)
        out.insert("page", *page);
    return out;
}

Result::SectionScope Result::SectionScope::fromJson(const QJsonObject& object)
{
    return {json::requireInt(object, "sectionIndex"), json::requireString(object, "title"),
            json::requireInt(object, "startUTF16Offset"), json::requireInt(object, "endUTF16Offset"),
            optionalInt(object, "page")};
}

bool Result::SectionScope::operator==(const SectionScope& other) const
{
    return sectionIndex == other.sectionIndex && sameText(title, other.title)
           && startUTF16Offset == other.startUTF16Offset && endUTF16Offset == other.endUTF16Offset
           && page == other.page;
}

QJsonObject Result::SourceScope::toJson() const
{
    QJsonObject out{{"sourceID", uuidText(sourceID)},
                    {"displayName", displayName},
                    {"sourceDigest", sourceDigest},
                    {"textUTF16Length", textUTF16Length}};
    if (sections)
        out.insert("sections", recordArray(*sections));
    return out;
}

Result::SourceScope Result::SourceScope::fromJson(const QJsonObject& object)
{
    return {requireUuid(object, "sourceID"), json::requireString(object, "displayName"),
            json::requireString(object, "sourceDigest"), json::requireInt(object, "textUTF16Length"),
            optionalRecordList<SectionScope>(object, "sections")};
}

bool Result::SourceScope::operator==(const SourceScope& other) const
{
    return sourceID == other.sourceID && sameText(displayName, other.displayName)
           && sameText(sourceDigest, other.sourceDigest) && textUTF16Length == other.textUTF16Length
           && sections == other.sections;
}

QJsonObject Result::SurfaceForm::toJson() const
{
    return {{"form", form}, {"count", count}};
}

Result::SurfaceForm Result::SurfaceForm::fromJson(const QJsonObject& object)
{
    return {json::requireString(object, "form"), json::requireInt(object, "count")};
}

bool Result::SurfaceForm::operator==(const SurfaceForm& other) const
{
    return sameText(form, other.form) && count == other.count;
}

QJsonObject Result::MatchedForms::toJson() const
{
    return {{"term", term}, {"forms", recordArray(forms)}};
}

Result::MatchedForms Result::MatchedForms::fromJson(const QJsonObject& object)
{
    return {json::requireString(object, "term"), requireRecordList<SurfaceForm>(object, "forms")};
}

bool Result::MatchedForms::operator==(const MatchedForms& other) const
{
    return sameText(term, other.term) && forms == other.forms;
}

QJsonObject Result::toJson() const
{
    QJsonObject out{{"id", uuidText(id)},
                    {"createdAt", createdAt},
                    {"algorithmVersion", algorithmVersion},
                    {"plan", plan.toJson()},
                    {"sources", recordArray(sources)},
                    {"terms", recordArray(terms)}};
    if (totalWordCounts)
        out.insert("totalWordCounts", recordArray(*totalWordCounts));
    if (matchedForms)
        out.insert("matchedForms", recordArray(*matchedForms));
    return out;
}

Result Result::fromJson(const QJsonObject& object)
{
    return {requireUuid(object, "id"),
            requireDate(object, "createdAt"),
            json::requireInt(object, "algorithmVersion"),
            ResearchRequestPlan::fromJson(json::requireObject(object, "plan")),
            requireRecordList<SourceScope>(object, "sources"),
            requireRecordList<ResearchCountResult>(object, "terms"),
            optionalRecordList<ResearchSourceCount>(object, "totalWordCounts"),
            optionalRecordList<MatchedForms>(object, "matchedForms")};
}

bool Result::operator==(const Result& other) const
{
    return id == other.id && createdAt == other.createdAt && algorithmVersion == other.algorithmVersion
           && plan == other.plan && sources == other.sources && terms == other.terms
           && totalWordCounts == other.totalWordCounts && matchedForms == other.matchedForms;
}

std::optional<qint64> ResearchStatisticsResult::totalWords() const
{
    if (!totalWordCounts)
        return std::nullopt;
    qint64 total = 0;
    for (const ResearchSourceCount& count : *totalWordCounts)
        total += count.count;
    return total;
}

} // namespace qm
