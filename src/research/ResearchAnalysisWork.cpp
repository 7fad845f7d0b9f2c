// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchAnalysisWork.h"

#include "research/ResearchCoding.h"

namespace qm {

using namespace researchcoding;

QJsonObject ResearchAnalysisWork::toJson() const
{
    QJsonObject out{{"algorithmVersion", algorithmVersion},
                    {"status", rawValue(status)},
                    {"modelLabel", modelLabel},
                    {"evidence", recordArray(evidence)},
                    {"sourceContexts", recordArray(sourceContexts)},
                    {"scanProcessed", scanProcessed},
                    {"scanTotal", scanTotal},
                    {"batchCount", batchCount},
                    {"parts", stringArray(parts)},
                    {"reductionInput", stringArray(reductionInput)},
                    {"reductionOutput", stringArray(reductionOutput)},
                    {"reductionRound", reductionRound}};
    if (modelRevision)
        out.insert("modelRevision", *modelRevision);
    if (summary)
        out.insert("summary", *summary);
    if (lastError)
        out.insert("lastError", *lastError);
    return out;
}

ResearchAnalysisWork ResearchAnalysisWork::fromJson(const QJsonObject& object)
{
    ResearchAnalysisWork work;
    work.algorithmVersion = optionalInt(object, "algorithmVersion").value_or(1);
    work.status = json::requireEnum(object, "status", researchRunStatusFromRawValue);
    work.modelLabel = json::requireString(object, "modelLabel");
    work.modelRevision = json::optionalString(object, "modelRevision");
    work.evidence = requireRecordList<ResearchEvidence>(object, "evidence");
    work.sourceContexts = requireRecordList<ResearchAnalysisSourceContext>(object, "sourceContexts");
    work.scanProcessed = json::requireInt(object, "scanProcessed");
    work.scanTotal = json::requireInt(object, "scanTotal");
    work.batchCount = json::requireInt(object, "batchCount");
    work.parts = requireStringList(object, "parts");
    work.reductionInput = requireStringList(object, "reductionInput");
    work.reductionOutput = requireStringList(object, "reductionOutput");
    work.reductionRound = json::requireInt(object, "reductionRound");
    work.summary = json::optionalString(object, "summary");
    work.lastError = json::optionalString(object, "lastError");
    return work;
}

bool ResearchAnalysisWork::operator==(const ResearchAnalysisWork& other) const
{
    return algorithmVersion == other.algorithmVersion && status == other.status
           && sameText(modelLabel, other.modelLabel) && sameText(modelRevision, other.modelRevision)
           && evidence == other.evidence && sourceContexts == other.sourceContexts
           && scanProcessed == other.scanProcessed && scanTotal == other.scanTotal && batchCount == other.batchCount
           && sameText(parts, other.parts) && sameText(reductionInput, other.reductionInput)
           && sameText(reductionOutput, other.reductionOutput) && reductionRound == other.reductionRound
           && sameText(summary, other.summary) && sameText(lastError, other.lastError);
}

} // namespace qm
