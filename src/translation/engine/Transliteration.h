// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Latin spelling to lower-case Cyrillic: each Latin group of the table
// ("shch", "zh", … then single letters) replaced wherever it occurs, whatever
// its case, one whole-text pass per group in table order. Latin letters
// without a pair (c, h, j, q, w, x) and everything else stay as they are.
QString transliterateLatinToCyrillic(const QString& text);

// Cyrillic to Latin spelling: for each pair of the table, its lower-case
// group becomes the Latin group and its all-capital group the Latin group
// with a capital first letter (so ЖУК gives ZhUK); ъ and ь disappear.
// Letters outside the table (і, ї, є, ґ) and other scripts stay.
QString transliterateCyrillicToLatin(const QString& text);

} // namespace qm
