// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"
#include "translation/engine/Style.h"

#include <QString>

#include <array>
#include <optional>

namespace qm {

// The three ready-made translation styles of files mode. A preset is no
// setting of its own: it stands for three settings at once (extra reasoning,
// the style and the book glossary), and the preset shown as current is worked
// out from them each time.
enum class TranslationPreset { book, literary, draft };

inline constexpr std::array<const char*, 3> translationPresetRawValues = {"book", "literary", "draft"};

inline QString rawValue(TranslationPreset preset) { return enumRawValue(preset, translationPresetRawValues); }
// Exact and case-sensitive; any other text gives none.
inline std::optional<TranslationPreset> translationPresetFromRawValue(QStringView text)
{
    return enumFromRawValue<TranslationPreset>(text, translationPresetRawValues);
}

// The settings a preset writes.
struct PresetSettings {
    bool thinking = false;
    TranslationEngine::Style style = TranslationEngine::Style::natural;
    bool bookContext = true;

    friend bool operator==(const PresetSettings&, const PresetSettings&) = default;
};

PresetSettings presetSettings(TranslationPreset preset);
// The first preset whose settings equal these (book, literary, draft), or none.
std::optional<TranslationPreset> currentPreset(const PresetSettings& settings);

// English keys: the preset's title, description and symbol; none stands for
// the custom mix.
QString presetTitle(std::optional<TranslationPreset> preset);
QString presetDescription(std::optional<TranslationPreset> preset);
QString presetSymbol(std::optional<TranslationPreset> preset);

// The style's English name ("Literary", "Natural", "Literal"), symbol and
// description line.
QString styleName(TranslationEngine::Style style);
QString styleSymbol(TranslationEngine::Style style);
QString styleDescription(TranslationEngine::Style style);

} // namespace qm
