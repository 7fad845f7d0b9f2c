// SPDX-License-Identifier: GPL-3.0-or-later
#include "LanguageModelQuality.h"

#include "BuiltinLanguageModel.h"
#include "core/Localization.h"

namespace qm {

namespace {

// The language-model entries of the local model catalog, in catalog order:
// the preference value each is selected by and its subtitle.
struct LanguageModelEntry {
    const char* preferenceValue;
    const char* subtitle;
};

const LanguageModelEntry languageModelEntries[] = {
    {"gemma4-e2b-4bit", "Efficient local AI"},
    {"gemma4-e4b-4bit", "Balanced local AI"},
    {"gemma4-12b-4bit", "Powerful local AI"},
    {"qwen3.8-27b-4bit", "Maximum local AI"},
};

} // namespace

QString languageModelQualityLabel(const std::optional<QString>& storedModel)
{
    const QString resolved = rawValue(resolveBuiltinLanguageModel(storedModel));
    for (const LanguageModelEntry& entry : languageModelEntries) {
        if (resolved == QLatin1String(entry.preferenceValue))
            return localized(QString::fromUtf8(entry.subtitle));
    }
    return {};
}

} // namespace qm
