// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslationPreset.h"

namespace qm {

using TranslationEngine::Style;

// Turns a preset into its three settings and finds a preset again from them, and supplies the
// English texts and symbol names shown for presets and styles. The braces fill PresetSettings in
// field order: thinking, style, bookContext. currentPreset searches through this same function, so
// a value changed here changes both directions at once.
PresetSettings presetSettings(TranslationPreset preset)
{
    switch (preset) {
    case TranslationPreset::book: return {false, Style::natural, true};
    case TranslationPreset::literary: return {true, Style::literary, true};
    case TranslationPreset::draft: return {false, Style::literal, false};
    }
    // Reached only by a value outside the enumerators. The field defaults (no thinking, natural,
    // glossary on) then equal those of book.
    return {};
}

std::optional<TranslationPreset> currentPreset(const PresetSettings& settings)
{
    // All three fields must match. The presets differ in style, so at most one can fit: {true,
    // natural, true} fits none and is shown as Custom.
    for (const TranslationPreset preset : {TranslationPreset::book, TranslationPreset::literary, TranslationPreset::draft})
        if (presetSettings(preset) == settings)
            return preset;
    return std::nullopt;
}

QString presetTitle(std::optional<TranslationPreset> preset)
{
    // Tested before the switch, since reading an empty optional through * is undefined.
    if (!preset)
        return u"Custom"_qs;
    switch (*preset) {
    case TranslationPreset::book: return u"Book"_qs;
    case TranslationPreset::literary: return u"Literary"_qs;
    case TranslationPreset::draft: return u"Draft"_qs;
    }
    return u"Custom"_qs;
}

QString presetDescription(std::optional<TranslationPreset> preset)
{
    if (!preset)
        return u"custom — your own mix of style, quality and glossary settings"_qs;
    switch (*preset) {
    case TranslationPreset::book: return u"fast, consistent names and terms — best for long books"_qs;
    case TranslationPreset::literary: return u"more polished prose — slower"_qs;
    case TranslationPreset::draft: return u"fastest, word-for-word gist"_qs;
    }
    return {};
}

QString presetSymbol(std::optional<TranslationPreset> preset)
{
    if (!preset)
        return u"slider.horizontal.3"_qs;
    switch (*preset) {
    case TranslationPreset::book: return u"books.vertical.fill"_qs;
    case TranslationPreset::literary: return u"sparkles"_qs;
    case TranslationPreset::draft: return u"hare.fill"_qs;
    }
    return {};
}

QString styleName(Style style)
{
    switch (style) {
    case Style::literary: return u"Literary"_qs;
    case Style::natural: return u"Natural"_qs;
    case Style::literal: return u"Literal"_qs;
    }
    // An unknown style still gets a name here, while its symbol and description come back empty.
    return u"Natural"_qs;
}

QString styleSymbol(Style style)
{
    switch (style) {
    case Style::literary: return u"book.closed.fill"_qs;
    case Style::natural: return u"text.alignleft"_qs;
    case Style::literal: return u"text.redaction"_qs;
    }
    return {};
}

QString styleDescription(Style style)
{
    switch (style) {
    case Style::literary: return u"beautiful, flowing — idioms localised, prose-like"_qs;
    case Style::natural: return u"close to source, correct target-language phrasing"_qs;
    case Style::literal: return u"word-for-word, preserves source structure"_qs;
    }
    return {};
}

} // namespace qm
