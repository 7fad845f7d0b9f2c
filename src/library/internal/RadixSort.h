// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <vector>

namespace qm::library {

// Sorts the numbers ascending, eleven bits a pass from the lowest, skipping
// a digit every number shares (the unused high bits of a text's runs, the
// high bits of a segment's places): the time grows with the count alone, a
// tenth of a comparison sort's for the thousands of runs of a long text.
// Few numbers go to std::sort.
void sortByRadix(std::vector<quint64>& numbers);

} // namespace qm::library
