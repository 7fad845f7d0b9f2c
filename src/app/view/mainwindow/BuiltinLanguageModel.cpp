// SPDX-License-Identifier: GPL-3.0-or-later
#include "BuiltinLanguageModel.h"

#include <span>
#include <utility>

namespace qm {

namespace {

using enum BuiltinLanguageModel;

// Translates between stored identifiers and models in both directions. rawValue searches only this
// table, so a model without a row here yields an empty string, while resolveBuiltinLanguageModel
// goes on to the retired identifiers below. What rawValue returns is therefore a current
// identifier.
const std::pair<const char*, BuiltinLanguageModel> currentModels[] = {
    {"gemma4-e2b-4bit", gemma4E2B4Bit},
    {"gemma4-e4b-4bit", gemma4E4B4Bit},
    {"gemma4-12b-4bit", gemma4_12B4Bit},
    {"qwen3.8-27b-4bit", qwen38_27B4Bit},
};

// Identifiers of models no longer shipped, with the model that replaces each.
const std::pair<const char*, BuiltinLanguageModel> retiredModels[] = {
    {"qwen3.5-2b-4bit", gemma4E2B4Bit},
    {"qwen3.5-4b-4bit", gemma4E4B4Bit},
    {"gemma4-e4b", gemma4E4B4Bit},
    {"qwen3-4b", gemma4E4B4Bit},
    {"qwen3.5-9b-4bit", gemma4_12B4Bit},
    {"qwen3.5-9b-mlx-4bit", gemma4_12B4Bit},
    {"qwen3.8-27b-8bit", qwen38_27B4Bit},
    {"qwen3.8-27b", qwen38_27B4Bit},
    {"qwen3.6-27b", qwen38_27B4Bit},
};

} // namespace

QString rawValue(BuiltinLanguageModel model)
{
    for (const auto& [raw, current] : currentModels) {
        if (current == model)
            return QString::fromLatin1(raw);
    }
    return {};
}

BuiltinLanguageModel resolveBuiltinLanguageModel(const std::optional<QString>& stored)
{
    if (!stored)
        return gemma4E2B4Bit;
    using Table = std::span<const std::pair<const char*, BuiltinLanguageModel>>;
    // The spans let one loop walk two arrays of different lengths, current identifiers first.
    // "qwen3-4b" is missing from the first and found in the second as gemma4E4B4Bit, which
    // rawValue writes as "gemma4-e4b-4bit". The match is exact, including case.
    for (const Table table : {Table(currentModels), Table(retiredModels)}) {
        for (const auto& [raw, model] : table) {
            if (*stored == QLatin1String(raw))
                return model;
        }
    }
    return gemma4E2B4Bit;
}

} // namespace qm
