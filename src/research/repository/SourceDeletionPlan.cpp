// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/repository/SourceDeletionPlan.h"

#include "base/JsonFields.h"
#include "research/ResearchCoding.h"

namespace qm {

// Converts a deletion plan to and from a JSON object, in which the source ID is required and an
// absent file name is written as no key at all.
QJsonObject SourceDeletionPlan::toJson() const
{
    QJsonObject object{{QStringLiteral("sourceID"), researchcoding::uuidText(sourceID)}};
    if (originalFileName)
        object.insert(QStringLiteral("originalFileName"), *originalFileName);
    return object;
}

SourceDeletionPlan SourceDeletionPlan::fromJson(const QJsonObject& object)
{
    SourceDeletionPlan plan;
    plan.sourceID = researchcoding::requireUuid(object, QStringLiteral("sourceID"));
    const QJsonValue name = object.value(QStringLiteral("originalFileName"));
    // A missing key and an explicit null both leave the name unset; a number, object or other type
    // is reported as an error instead of being read as "no original".
    if (name.isString())
        plan.originalFileName = name.toString();
    else if (!name.isUndefined() && !name.isNull())
        json::throwFieldError(QStringLiteral("originalFileName"), "is not a text");
    return plan;
}

} // namespace qm
