// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchRequestPlan.h"

#include "base/EnumRawValues.h"
#include "research/ResearchCoding.h"

#include <array>

namespace qm {

using namespace researchcoding;

namespace {

constexpr std::array<const char*, 5> operationNames{"count", "collect", "answer", "analyze", "clarify"};
constexpr std::array<const char*, 3> matchingModeNames{"exact", "wordForms", "customForms"};

bool isAbsent(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull();
}

bool boolOr(const QJsonObject& object, const QString& key, bool fallback)
{
    return json::optionalBool(object, key).value_or(fallback);
}

ResearchRequestPlan::Section sectionFromJson(const QJsonObject& object)
{
    return {requireUuid(object, "sourceID"), json::requireInt(object, "sectionIndex")};
}

ResearchRequestPlan::TermForms termFormsFromJson(const QJsonObject& object)
{
    return {json::requireString(object, "term"), requireStringList(object, "forms")};
}

template <typename T, typename Decode>
std::vector<T> objectsOf(const QJsonObject& object, const QString& key, Decode decode)
{
    std::vector<T> out;
    for (const QJsonValue& element : json::requireArray(object, key)) {
        if (!element.isObject())
            json::throwFieldError(key, "is not a list of objects");
        out.push_back(decode(element.toObject()));
    }
    return out;
}

} // namespace

bool ResearchRequestPlan::TermForms::operator==(const TermForms& other) const
{
    return sameText(term, other.term) && sameText(forms, other.forms);
}

QJsonObject ResearchRequestPlan::toJson() const
{
    QJsonArray termFormsArray;
    for (const TermForms& group : termForms)
        termFormsArray.append(QJsonObject{{"term", group.term}, {"forms", stringArray(group.forms)}});
    QJsonObject out{{"operation", enumRawValue(operation, operationNames)},
                    {"terms", stringArray(terms)},
                    {"includeTotalWords", includeTotalWords},
                    {"caseSensitive", caseSensitive},
                    {"analyzeAfterCount", analyzeAfterCount},
                    {"matchingMode", enumRawValue(matchingMode, matchingModeNames)},
                    {"termForms", termFormsArray},
                    {"excludedForms", stringArray(excludedForms)}};
    if (sourceIDs)
        out.insert("sourceIDs", uuidArray(*sourceIDs));
    if (sections) {
        QJsonArray array;
        for (const Section& section : *sections)
            array.append(QJsonObject{{"sourceID", uuidText(section.sourceID)}, {"sectionIndex", section.sectionIndex}});
        out.insert("sections", array);
    }
    if (clarification)
        out.insert("clarification", *clarification);
    if (resolvedQuestion)
        out.insert("resolvedQuestion", *resolvedQuestion);
    return out;
}

ResearchRequestPlan ResearchRequestPlan::fromJson(const QJsonObject& object)
{
    ResearchRequestPlan plan;
    plan.operation = json::requireEnum(object, "operation", [](const QString& text) {
        return enumFromRawValue<Operation>(text, operationNames);
    });
    plan.terms = optionalStringList(object, "terms").value_or(QStringList());
    plan.includeTotalWords = boolOr(object, "includeTotalWords", false);
    plan.caseSensitive = boolOr(object, "caseSensitive", false);
    if (!isAbsent(object, "matchingMode")) {
        plan.matchingMode = json::requireEnum(object, "matchingMode", [](const QString& text) {
            return enumFromRawValue<MatchingMode>(text, matchingModeNames);
        });
    }
    if (!isAbsent(object, "termForms"))
        plan.termForms = objectsOf<TermForms>(object, "termForms", termFormsFromJson);
    plan.excludedForms = optionalStringList(object, "excludedForms").value_or(QStringList());
    plan.sourceIDs = optionalUuidList(object, "sourceIDs");
    if (!isAbsent(object, "sections"))
        plan.sections = objectsOf<Section>(object, "sections", sectionFromJson);
    plan.analyzeAfterCount = boolOr(object, "analyzeAfterCount", false);
    plan.clarification = json::optionalString(object, "clarification");
    plan.resolvedQuestion = json::optionalString(object, "resolvedQuestion");
    return plan;
}

bool ResearchRequestPlan::operator==(const ResearchRequestPlan& other) const
{
    return operation == other.operation && sameText(terms, other.terms)
           && includeTotalWords == other.includeTotalWords && caseSensitive == other.caseSensitive
           && matchingMode == other.matchingMode && termForms == other.termForms
           && sameText(excludedForms, other.excludedForms) && sourceIDs == other.sourceIDs
           && sections == other.sections && analyzeAfterCount == other.analyzeAfterCount
           && sameText(clarification, other.clarification) && sameText(resolvedQuestion, other.resolvedQuestion);
}

} // namespace qm
