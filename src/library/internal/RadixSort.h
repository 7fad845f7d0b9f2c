// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <vector>

namespace qm::library {

// Sorts the numbers ascending, eleven bits a pass from the lowest, skipping
// a digit every number shares (the unused high bits of a text's runs, the
// high bits of a segment's places): the time grows with the count alone, a
// tenth of a comparison sort's for the thousands of runs of a long text.
// Few numbers go to std::sort. With `orderedLowBits`, the numbers' lowest
// bits must already ascend, in the list's order, among the numbers that
// share their higher bits (a segment's pairs of run and place, added place
// after place): only the higher bits are then sorted, in fewer passes, each
// keeping the order of equal digits, which leaves those as they are.
void sortByRadix(std::vector<quint64>& numbers, int orderedLowBits = 0);

} // namespace qm::library
