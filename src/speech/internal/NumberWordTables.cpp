// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/internal/NumberWordTables.h"

namespace qm {

// Maps English and Russian number words to their values, with a separate table for each part a
// word can play in a number. A lookup matches the exact string, so a word has to be lower-cased
// first. The tables hold values only; how the words of a number combine is left to the code that
// reads them.
const NumberWordTable& NumberWordTables::englishUnits()
{
    static const NumberWordTable table{
        {u"zero"_qs, 0},       {u"one"_qs, 1},        {u"two"_qs, 2},        {u"three"_qs, 3},
        {u"four"_qs, 4},       {u"five"_qs, 5},       {u"six"_qs, 6},        {u"seven"_qs, 7},
        {u"eight"_qs, 8},      {u"nine"_qs, 9},       {u"ten"_qs, 10},       {u"eleven"_qs, 11},
        {u"twelve"_qs, 12},    {u"thirteen"_qs, 13},  {u"fourteen"_qs, 14},  {u"fifteen"_qs, 15},
        {u"sixteen"_qs, 16},   {u"seventeen"_qs, 17}, {u"eighteen"_qs, 18},  {u"nineteen"_qs, 19},
    };
    return table;
}

const NumberWordTable& NumberWordTables::englishTens()
{
    static const NumberWordTable table{
        {u"twenty"_qs, 20}, {u"thirty"_qs, 30},  {u"forty"_qs, 40},  {u"fifty"_qs, 50},
        {u"sixty"_qs, 60},  {u"seventy"_qs, 70}, {u"eighty"_qs, 80}, {u"ninety"_qs, 90},
    };
    return table;
}

const NumberWordTable& NumberWordTables::englishScales()
{
    // "hundred" is listed with the scales because English multiplies it by the unit before it:
    // "two hundred" is 2 × 100.
    static const NumberWordTable table{
        {u"hundred"_qs, 100}, {u"thousand"_qs, 1000}, {u"million"_qs, 1000000}, {u"billion"_qs, 1000000000},
    };
    return table;
}

const NumberWordTable& NumberWordTables::russianUnits()
{
    // Russian one and two change with gender, so "один", "одна" and "одно" all give 1, and "два"
    // and "две" both give 2.
    static const NumberWordTable table{
        {u"ноль"_qs, 0},          {u"один"_qs, 1},          {u"одна"_qs, 1},           {u"одно"_qs, 1},
        {u"два"_qs, 2},           {u"две"_qs, 2},           {u"три"_qs, 3},            {u"четыре"_qs, 4},
        {u"пять"_qs, 5},          {u"шесть"_qs, 6},         {u"семь"_qs, 7},           {u"восемь"_qs, 8},
        {u"девять"_qs, 9},        {u"десять"_qs, 10},       {u"одиннадцать"_qs, 11},   {u"двенадцать"_qs, 12},
        {u"тринадцать"_qs, 13},   {u"четырнадцать"_qs, 14}, {u"пятнадцать"_qs, 15},    {u"шестнадцать"_qs, 16},
        {u"семнадцать"_qs, 17},   {u"восемнадцать"_qs, 18}, {u"девятнадцать"_qs, 19},
    };
    return table;
}

const NumberWordTable& NumberWordTables::russianTens()
{
    static const NumberWordTable table{
        {u"двадцать"_qs, 20},   {u"тридцать"_qs, 30},    {u"сорок"_qs, 40},        {u"пятьдесят"_qs, 50},
        {u"шестьдесят"_qs, 60}, {u"семьдесят"_qs, 70},   {u"восемьдесят"_qs, 80},  {u"девяносто"_qs, 90},
    };
    return table;
}

const NumberWordTable& NumberWordTables::russianHundreds()
{
    // Each hundred is a single word with its own value: "двести" is 200 by itself, with no unit
    // before it to multiply.
    static const NumberWordTable table{
        {u"сто"_qs, 100},       {u"двести"_qs, 200},    {u"триста"_qs, 300},
        {u"четыреста"_qs, 400}, {u"пятьсот"_qs, 500},   {u"шестьсот"_qs, 600},
        {u"семьсот"_qs, 700},   {u"восемьсот"_qs, 800}, {u"девятьсот"_qs, 900},
    };
    return table;
}

const NumberWordTable& NumberWordTables::russianScales()
{
    // The noun's form depends on the count before it, as in "одна тысяча", "две тысячи" and "пять
    // тысяч", so three keys share each value. The 64-bit value type leaves room for products such
    // as 5 × 1000000000, which no longer fits 32 bits.
    static const NumberWordTable table{
        {u"тысяча"_qs, 1000},          {u"тысячи"_qs, 1000},          {u"тысяч"_qs, 1000},
        {u"миллион"_qs, 1000000},      {u"миллиона"_qs, 1000000},     {u"миллионов"_qs, 1000000},
        {u"миллиард"_qs, 1000000000},  {u"миллиарда"_qs, 1000000000}, {u"миллиардов"_qs, 1000000000},
    };
    return table;
}

} // namespace qm
