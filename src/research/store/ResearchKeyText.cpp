// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchKeyText.h"

#include "core/Localization.h"

namespace qm {

QString researchKeyText(const char* key, std::initializer_list<qint64> numbers)
{
    QString line = localizedFromDefaults(key);
    for (const qint64 number : numbers) {
        // Searches from the start each time, as filled places no longer match: "%d of %d" with 3
        // and 5 gives "3 of 5". Surplus numbers are dropped.
        const qsizetype at = line.indexOf(u"%d"_qs);
        if (at < 0)
            break;
        line.replace(at, 2, QString::number(number));
    }
    return line;
}

} // namespace qm
