// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/Transliteration.h"

#include <array>
#include <utility>

namespace qm {
namespace {

using Pair = std::pair<const char16_t*, const char16_t*>;

// Multi-letter groups first, so "shch" is one letter and "kh", "ts", "ya",
// "yo" and "yu" are taken before k, t and y are seen.
constexpr std::array<Pair, 29> latinToCyrillic{{
    {u"shch", u"щ"}, {u"zh", u"ж"}, {u"ch", u"ч"}, {u"sh", u"ш"}, {u"yu", u"ю"}, {u"ya", u"я"},
    {u"yo", u"ё"},   {u"kh", u"х"}, {u"ts", u"ц"}, {u"a", u"а"},  {u"b", u"б"},  {u"v", u"в"},
    {u"g", u"г"},    {u"d", u"д"},  {u"e", u"е"},  {u"i", u"и"},  {u"k", u"к"},  {u"l", u"л"},
    {u"m", u"м"},    {u"n", u"н"},  {u"o", u"о"},  {u"p", u"п"},  {u"r", u"р"},  {u"s", u"с"},
    {u"t", u"т"},    {u"u", u"у"},  {u"f", u"ф"},  {u"y", u"ы"},  {u"z", u"з"},
}};

// "шч" comes before "щ" so both spellings of the sound give "shch".
constexpr std::array<Pair, 34> cyrillicToLatin{{
    {u"шч", u"shch"}, {u"щ", u"shch"}, {u"ё", u"yo"}, {u"ж", u"zh"}, {u"ч", u"ch"}, {u"ш", u"sh"},
    {u"ю", u"yu"},    {u"я", u"ya"},   {u"ы", u"y"},  {u"э", u"e"},  {u"й", u"y"},  {u"ъ", u""},
    {u"ь", u""},      {u"а", u"a"},    {u"б", u"b"},  {u"в", u"v"},  {u"г", u"g"},  {u"д", u"d"},
    {u"е", u"e"},     {u"з", u"z"},    {u"и", u"i"},  {u"к", u"k"},  {u"л", u"l"},  {u"м", u"m"},
    {u"н", u"n"},     {u"о", u"o"},    {u"п", u"p"},  {u"р", u"r"},  {u"с", u"s"},  {u"т", u"t"},
    {u"у", u"u"},     {u"ф", u"f"},    {u"х", u"kh"}, {u"ц", u"ts"},
}};

// Turns "shch" into "Shch". The empty group comes from the hard and soft signs, whose capitals
// vanish just like their small letters.
QString capitalisedFirst(const QString& group)
{
    if (group.isEmpty())
        return group;
    return group.left(1).toUpper() + group.mid(1);
}

} // namespace

QString transliterateLatinToCyrillic(const QString& text)
{
    QString result = text;
    // Each pass works on the result of the one before. The replacements are Cyrillic, so later
    // Latin groups cannot match them: "shchi" becomes "щi" and then "щи".
    for (const auto& [latin, cyrillic] : latinToCyrillic)
        result.replace(QString::fromUtf16(latin), QString::fromUtf16(cyrillic), Qt::CaseInsensitive);
    return result;
}

QString transliterateCyrillicToLatin(const QString& text)
{
    // The two directions are not inverses: "й" and "ы" both become "y", so "мой" gives "moy",
    // which converts back to "моы".
    QString result = text;
    for (const auto& [cyrillic, latin] : cyrillicToLatin) {
        const QString lower = QString::fromUtf16(cyrillic);
        const QString target = QString::fromUtf16(latin);
        result.replace(lower, target, Qt::CaseSensitive);
        // Matches only groups that are capital throughout. "ШЧ" gives "Shch" through its own pair,
        // while the mixed "Шч" matches neither form of that pair and is converted letter by
        // letter, also to "Shch". Both replacements are case-sensitive, as otherwise the
        // lower-case one would take the capitals too.
        result.replace(lower.toUpper(), capitalisedFirst(target), Qt::CaseSensitive);
    }
    return result;
}

} // namespace qm
