// SPDX-License-Identifier: GPL-3.0-or-later
#include "LanguageModelQuality.h"

#include "llm/BuiltinModel.h"
#include "models/adaptive/AdaptiveModelSpec.h"

namespace qm {

QString languageModelQualityLabel(const std::optional<QString>& storedModel)
{
    // The subtitle of the catalog's record of the model the engine loads.
    const QString resolved = BuiltinModels::id(BuiltinModels::resolve(storedModel));
    for (const AdaptiveModelSpec& model : AdaptiveModelSpec::catalog()) {
        if (model.role == AdaptiveModelRole::languageModel && model.preferenceValue == resolved)
            return subtitle(model.id);
    }
    return {};
}

} // namespace qm
