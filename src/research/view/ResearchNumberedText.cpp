// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchNumberedText.h"

namespace qm {

// Fills each "%d" from left to right, so "%d of %d" with 3 and 10 becomes "3 of 10"; surplus
// numbers are ignored and surplus placeholders stay.
QString researchNumberedText(QString text, std::initializer_list<qint64> numbers)
{
    qsizetype from = 0;
    for (const qint64 number : numbers) {
        const qsizetype at = text.indexOf(QStringLiteral("%d"), from);
        if (at < 0)
            break;
        const QString digits = QString::number(number);
        text.replace(at, 2, digits);
        // Continues behind the inserted digits, whose length may differ from the two characters
        // replaced.
        from = at + digits.size();
    }
    return text;
}

} // namespace qm
