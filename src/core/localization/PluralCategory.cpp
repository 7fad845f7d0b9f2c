// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/PluralCategory.h"

namespace qm {

namespace {

PluralCategory russianCategory(qint64 count)
{
    const qint64 lastDigit = count % 10;
    const qint64 lastTwo = count % 100;
    if (lastDigit == 1 && lastTwo != 11)
        return PluralCategory::one;
    if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14))
        return PluralCategory::few;
    return PluralCategory::many;
}

} // namespace

PluralCategory pluralCategory(const QString& languageCode, qint64 count)
{
    // The rules look at the number's digits, never its sign.
    const qint64 magnitude = count < 0 ? -count : count;
    if (languageCode == u"ru")
        return russianCategory(magnitude);
    return magnitude == 1 ? PluralCategory::one : PluralCategory::other;
}

} // namespace qm
