// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SpeechLanguages.h"

#include <array>

namespace qm {

// Answers two questions about a language choice: its English name, from a table indexed by the
// enum value, and whether it belongs to a fixed set of four.
std::optional<QString> englishLanguageName(LanguageChoice choice)
{
    // Indexed by case, in declaration order.
    static const std::array<const char16_t*, 18> names{
        nullptr,   u"English", u"Russian", u"Spanish",  u"German", u"French",
        u"Italian", u"Portuguese", u"Dutch", u"Polish", u"Turkish", u"Chinese",
        u"Japanese", u"Korean", u"Ukrainian", u"Kazakh", u"Kyrgyz", u"Uzbek",
    };
    // at() throws std::out_of_range for a value past the 18 entries, so a new enum case needs its
    // name at the matching position.
    const char16_t* name = names.at(static_cast<std::size_t>(choice));
    if (!name)
        return std::nullopt;
    return QString::fromUtf16(name);
}

bool isGigaAMLanguage(LanguageChoice choice)
{
    switch (choice) {
    case LanguageChoice::ru:
    case LanguageChoice::kk:
    case LanguageChoice::ky:
    case LanguageChoice::uz:
        return true;
    // A newly added language is answered with false until it is listed above.
    default:
        return false;
    }
}

} // namespace qm
