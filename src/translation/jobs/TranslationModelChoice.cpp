// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationModelChoice.h"

#include "llm/Admission.h"
#include "llm/ResourceLimits.h"
#include "models/LanguageModelPacks.h"

namespace qm {

// Picks the models that fit and the one to use, asking `admittedSize` once for each built-in model
// and listing those with a size. The choice goes from the preferred model to the last one kept,
// and then to a fixed default.
TranslationModelChoice TranslationModelChoice::choose(
    const std::function<std::optional<qint64>(BuiltinModel)>& admittedSize, const QString& preferred)
{
    TranslationModelChoice choice;
    std::vector<BuiltinModel> kept;
    for (const BuiltinModel model : BuiltinModels::allCases()) {
        if (const std::optional<qint64> size = admittedSize(model)) {
            kept.push_back(model);
            choice.availableModels.append(BuiltinModels::id(model));
            choice.modelSizes.insert(BuiltinModels::id(model), *size);
        }
    }
    const BuiltinModel wanted = BuiltinModels::resolve(preferred);
    // Stands when nothing fits, so `chosenId` is set even though `availableModels` is empty.
    BuiltinModel chosen = BuiltinModel::gemma4E2B4Bit;
    // Taking the last kept model as the largest relies on allCases running from small to large.
    if (std::find(kept.begin(), kept.end(), wanted) != kept.end())
        chosen = wanted;
    else if (!kept.empty())
        chosen = kept.back();
    choice.chosenId = BuiltinModels::id(chosen);
    return choice;
}

std::optional<qint64> TranslationModelChoice::admittedOnThisComputer(BuiltinModel model)
{
    // Admission is asked first; an admitted model without a pack still counts as not fitting.
    if (!Admission::evaluate(model, ResourceLimits::current()).isAllowed)
        return std::nullopt;
    const LanguageModelPack* pack = BuiltinModels::pack(model);
    if (!pack)
        return std::nullopt;
    return static_cast<qint64>(pack->byteCount);
}

} // namespace qm
