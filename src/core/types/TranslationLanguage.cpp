// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/TranslationLanguage.h"

#include <array>

namespace qm {

namespace {

constexpr std::array<TranslationLanguage, 15> languages{{
    {"en", "English", u"English"},     {"ru", "Russian", u"Русский"},       {"es", "Spanish", u"Español"},
    {"fr", "French", u"Français"},     {"de", "German", u"Deutsch"},        {"it", "Italian", u"Italiano"},
    {"pt", "Portuguese", u"Português"}, {"nl", "Dutch", u"Nederlands"},     {"pl", "Polish", u"Polski"},
    {"tr", "Turkish", u"Türkçe"},      {"zh", "Chinese", u"中文"},          {"ja", "Japanese", u"日本語"},
    {"ko", "Korean", u"한국어"},       {"uk", "Ukrainian", u"Українська"}, {"ar", "Arabic", u"العربية"},
}};

} // namespace

QString TranslationLanguage::menuLabel() const
{
    return QString::fromLatin1(englishName) + QStringLiteral(" · ") + QString::fromUtf16(nativeName);
}

std::span<const TranslationLanguage> translationLanguages()
{
    return languages;
}

QString translationLanguageDisplayName(const QString& code)
{
    for (const TranslationLanguage& language : languages)
        if (code == QLatin1String(language.code))
            return QString::fromUtf16(language.nativeName);
    return code.toUpper();
}

} // namespace qm
