// SPDX-License-Identifier: GPL-3.0-or-later
// The Cyrillic/Latin transliteration of the settings tool, as tables.
#include "translation/engine/Transliteration.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct Case {
    QString input;
    QString output;
};

TEST(TransliterationTest, LatinToCyrillicIsLowerCaseAndLeavesUnpairedLetters)
{
    const Case cases[] = {
        {u"Shchuka"_qs, u"щука"_qs},
        {u"Moskva"_qs, u"москва"_qs},
        {u"Khabarovsk"_qs, u"хабаровск"_qs},
        {u"Yaroslav"_qs, u"ярослав"_qs},
        {u"Tsar"_qs, u"цар"_qs},
        {u"Chekhov"_qs, u"чехов"_qs},
        // J and c have no pair: they stay Latin, and the capital stays capital.
        {u"Jack"_qs, u"J\u0430c\u043a"_qs},
        {u"Privet, mir!"_qs, u"привет, мир!"_qs},
        // Every case of a group matches it.
        {u"SHCH sHcH Zh"_qs, u"щ щ ж"_qs},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transliterateLatinToCyrillic(c.input), c.output) << c.input.toStdString();
}

TEST(TransliterationTest, CyrillicToLatinCapitalisesGroupsOfCapitalLetters)
{
    const Case cases[] = {
        {u"Щука"_qs, u"Shchuka"_qs},
        {u"ЖУК"_qs, u"ZhUK"_qs},
        {u"ЩИ"_qs, u"ShchI"_qs},
        {u"Подъезд"_qs, u"Podezd"_qs},
        {u"Юлия"_qs, u"Yuliya"_qs},
        {u"Ёж"_qs, u"Yozh"_qs},
        {u"Майский"_qs, u"Mayskiy"_qs},
        {u"веснушчатый"_qs, u"vesnushchatyy"_qs},
        {u"Эхо"_qs, u"Ekho"_qs},
        // ї has no pair; digits, punctuation and other scripts stay.
        {u"Київ"_qs, u"Kiїv"_qs},
        {u"ШЧ Шч 12, 東京!"_qs, u"Shch Shch 12, 東京!"_qs},
        {u"ОБЪЁМ"_qs, u"OBYoM"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transliterateCyrillicToLatin(c.input), c.output) << c.input.toStdString();
}

TEST(TransliterationTest, TheTwoDirectionsAreNotInverse)
{
    const QString latin = transliterateCyrillicToLatin(u"Щука"_qs);
    EXPECT_EQ(latin, u"Shchuka"_qs);
    EXPECT_EQ(transliterateLatinToCyrillic(latin), u"щука"_qs);
}

} // namespace
} // namespace qm
