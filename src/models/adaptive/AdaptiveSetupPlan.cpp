// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveSetupPlan.h"

namespace qm {

std::vector<AdaptiveModelDecision> AdaptiveSetupPlan::allDecisions() const
{
    std::vector<AdaptiveModelDecision> decisions{whisperModel, languageModel};
    if (textToSpeechModel)
        decisions.push_back(*textToSpeechModel);
    if (fallbackTextToSpeechModel)
        decisions.push_back(*fallbackTextToSpeechModel);
    return decisions;
}

std::vector<AdaptiveModelDecision> AdaptiveSetupPlan::admittedDecisions() const
{
    std::vector<AdaptiveModelDecision> admitted;
    for (AdaptiveModelDecision& decision : allDecisions()) {
        if (decision.isAdmitted())
            admitted.push_back(std::move(decision));
    }
    return admitted;
}

AdaptiveModelIDs AdaptiveSetupPlan::modelsAlreadyOnDisk() const
{
    // An installed model's admission asks for the bare headroom; the system
    // recogniser, admitted only when it is installed, asks for no disk at all.
    AdaptiveModelIDs ids;
    for (const AdaptiveModelDecision& decision : allDecisions()) {
        const bool systemModel = decision.model.runtime == AdaptiveModelRuntime::system;
        if (decision.admission.requiredFreeDiskBytes == diskHeadroomBytes || (systemModel && decision.isAdmitted()))
            ids.insert(decision.model.id);
    }
    return ids;
}

AdaptiveSetupPlanSettings AdaptiveSetupPlan::settings() const
{
    AdaptiveSetupPlanSettings values;
    values.schemaVersion = schemaVersion;
    values.tierRaw = rawValue(tier);
    values.hardwareFingerprint = hardwareFingerprint;
    values.contextTokens = contextTokens;
    values.whisperModelValue = whisperModel.model.preferenceValue;
    values.languageModelValue = languageModel.model.preferenceValue;
    if (textToSpeechModel)
        values.textToSpeechValue = textToSpeechModel->model.preferenceValue;
    return values;
}

QJsonObject AdaptiveSetupPlan::toJson() const
{
    QJsonObject object{
        {u"schemaVersion"_qs, schemaVersion},
        {u"tier"_qs, rawValue(tier)},
        {u"hardwareFingerprint"_qs, hardwareFingerprint},
        {u"whisperModel"_qs, whisperModel.toJson()},
        {u"languageModel"_qs, languageModel.toJson()},
        {u"contextTokens"_qs, contextTokens},
        {u"diskAdmission"_qs, diskAdmission.toJson()},
    };
    if (textToSpeechModel)
        object.insert(u"textToSpeechModel"_qs, textToSpeechModel->toJson());
    if (fallbackTextToSpeechModel)
        object.insert(u"fallbackTextToSpeechModel"_qs, fallbackTextToSpeechModel->toJson());
    return object;
}

} // namespace qm
