// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/LanguageNameInInterface.h"

#include "core/Localization.h"

#include <array>

namespace qm {

namespace {

// Finds a language's name for use inside a sentence from a table with one column for each of three
// interface languages. Auto goes another way, through its menu name, because it has no row. Every
// other choice finds its row by enum position less one, so rows must follow the enum's order.
struct Names {
    const char16_t* english;
    const char16_t* russian;
    const char16_t* spanish;
};

// In the order of `LanguageChoice`, after auto. Russian and Spanish write
// language names in lower case inside a sentence.
constexpr std::array<Names, 17> names{{
    {u"English", u"английский", u"inglés"},       {u"Russian", u"русский", u"ruso"},
    {u"Spanish", u"испанский", u"español"},       {u"German", u"немецкий", u"alemán"},
    {u"French", u"французский", u"francés"},      {u"Italian", u"итальянский", u"italiano"},
    {u"Portuguese", u"португальский", u"portugués"}, {u"Dutch", u"нидерландский", u"neerlandés"},
    {u"Polish", u"польский", u"polaco"},          {u"Turkish", u"турецкий", u"turco"},
    {u"Chinese", u"китайский", u"chino"},         {u"Japanese", u"японский", u"japonés"},
    {u"Korean", u"корейский", u"coreano"},        {u"Ukrainian", u"украинский", u"ucraniano"},
    {u"Kazakh", u"казахский", u"kazajo"},         {u"Kyrgyz", u"киргизский", u"kirguís"},
    {u"Uzbek", u"узбекский", u"uzbeko"},
}};

} // namespace

QString languageNameInInterface(LanguageChoice choice)
{
    // Auto has to leave before the table is read: its value is 0, and subtracting one from an
    // unsigned zero wraps round to a huge index.
    if (choice == LanguageChoice::auto_)
        return localized(displayName(choice));
    // English is 1 in the enum and reads row 0; Uzbek is 17 and reads row 16, the last.
    const Names& name = names[static_cast<std::size_t>(choice) - 1];
    return localizedVariant(QString::fromUtf16(name.english), QString::fromUtf16(name.russian),
                            QString::fromUtf16(name.spanish));
}

} // namespace qm
