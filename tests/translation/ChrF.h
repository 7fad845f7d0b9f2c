// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::test {

// chrF (Popović, 2015) as sacreBLEU computes it by default: character
// n-grams of orders 1 to 6 with white space left out, precision and recall
// averaged over the orders, then their F-score with recall weighted twice
// (beta 2), on a scale of 0 to 100.
double chrF(const QString& hypothesis, const QString& reference);

} // namespace qm::test
