// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomFoldingText.h"

#include <QStringList>

namespace qm::test {
namespace {

// Letters whose case and composition the comparison treats in its own way:
// accents typed composed and as marks, Cyrillic with the old rounded forms
// Qt folds to the plain letters, final and capital sigma, sharp s and its
// capital, dotted and dotless i, the Kelvin and Ångström signs, a ligature,
// a letter and an emoji outside the Basic Multilingual Plane.
const QStringList pieces = {
    "a", "B", "e", "\u0301", "é", "É", "n", "\u0303", "ñ", "в", "д", "о", "с", "т", "ъ", "В", "Д", "О", "С", "Т",
    "Ъ", "\u1C80", "\u1C81", "\u1C82", "\u1C83", "\u1C84", "\u1C86", "σ", "ς", "Σ", "ß", "\u1E9E", "İ", "ı", "i",
    "I", "\u212A", "k", "\u212B", "å", "ﬁ", "\U00010400", "\U00010428", "\U0001F600", " ", " ", "-", "1"};

} // namespace

QString randomText(std::mt19937& random, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += pieces[qsizetype(random() % pieces.size())];
    return text;
}

QString recased(std::mt19937& random, const QString& text)
{
    QString changed;
    for (const QChar c : text)
        changed += c.isSurrogate() ? QString(c) : random() % 2 ? QString(c).toUpper() : QString(c).toLower();
    return changed;
}

// The folded bytes hold exactly the queries the text holds, whatever the

} // namespace qm::test
