// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/LanguageChoice.h"

#include "base/EnumRawValues.h"

#include <array>

namespace qm {

namespace {

// Links each language choice to its stored text, its engine code and its menu name through two
// tables in the enum's order. A new language therefore goes in at the same position in the enum
// and in both tables, or the later entries shift onto the wrong language.
constexpr std::array<const char*, 18> names{"auto", "en", "ru", "es", "de", "fr", "it", "pt", "nl",
                                            "pl",   "tr", "zh", "ja", "ko", "uk", "kk", "ky", "uz"};
constexpr auto cases = enumCases<LanguageChoice>(names);

// Each language in its own language, in the order of `names`.
constexpr std::array<const char16_t*, 18> displayNames{
    u"Auto-detect", u"English",    u"Русский", u"Español", u"Deutsch", u"Français",
    u"Italiano",    u"Português",  u"Nederlands", u"Polski", u"Türkçe", u"中文",
    u"日本語",      u"한국어",     u"Українська", u"Қазақша", u"Кыргызча", u"O\u2018zbekcha",
};

} // namespace

std::span<const LanguageChoice> LanguageChoices::allCases()
{
    return cases;
}

QString rawValue(LanguageChoice choice)
{
    return enumRawValue(choice, names);
}

std::optional<LanguageChoice> languageChoiceFromRaw(const QString& raw)
{
    return enumFromRawValue<LanguageChoice>(raw, names);
}

std::optional<QString> languageCode(LanguageChoice choice)
{
    // "auto" is a valid stored value but not a language, so it must not leave here as a code.
    if (choice == LanguageChoice::auto_)
        return std::nullopt;
    return rawValue(choice);
}

QString displayName(LanguageChoice choice)
{
    // The enum value is the index, so the choice must be a declared case: ru is 2 and reads the
    // third entry.
    return QString::fromUtf16(displayNames[static_cast<std::size_t>(choice)]);
}

} // namespace qm
