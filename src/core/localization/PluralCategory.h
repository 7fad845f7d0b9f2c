// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The grammatical number a count takes in an interface language, after the
// common locale data's rules for whole numbers: English and Spanish tell "one"
// from "other"; Russian tells "one" (1, 21, 101 …), "few" (2-4, 22-24 …) and
// "many" (0, 5-20, 11-14, 25 …).
enum class PluralCategory { one, few, many, other };

// The category of `count` in "en", "ru" or "es" (any other code follows English).
PluralCategory pluralCategory(const QString& languageCode, qint64 count);

} // namespace qm
