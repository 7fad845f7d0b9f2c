// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/RadixSort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace qm::library {

namespace {

constexpr int digitBits = 11;
constexpr quint64 digitMask = (quint64(1) << digitBits) - 1;
constexpr std::size_t fewest = 512;

} // namespace

void sortByRadix(std::vector<quint64>& numbers, int orderedLowBits)
{
    if (numbers.size() < fewest) {
        std::sort(numbers.begin(), numbers.end());
        return;
    }
    // The digits up to the highest bit set, every digit's counts in one
    // pass; each pass after keeps the order of equal digits, so the sort is
    // stable.
    const int low = std::clamp(orderedLowBits, 0, 63);
    quint64 bits = 0;
    for (const quint64 number : numbers)
        bits |= number >> low;
    const auto digits = std::size_t(std::bit_width(bits) + digitBits - 1) / digitBits;
    using Counts = std::array<std::size_t, std::size_t(1) << digitBits>;
    std::vector<Counts> counts(digits, Counts{});
    for (const quint64 number : numbers) {
        for (std::size_t digit = 0; digit < digits; ++digit)
            ++counts[digit][(number >> (low + int(digit) * digitBits)) & digitMask];
    }
    std::vector<quint64> sorted(numbers.size());
    for (std::size_t digit = 0; digit < digits; ++digit) {
        Counts& starts = counts[digit];
        const auto shift = low + int(digit * digitBits);
        if (starts[(numbers.front() >> shift) & digitMask] == numbers.size())
            continue;
        std::size_t total = 0;
        for (std::size_t& start : starts)
            total += std::exchange(start, total);
        for (const quint64 number : numbers)
            sorted[starts[(number >> shift) & digitMask]++] = number;
        numbers.swap(sorted);
    }
}

} // namespace qm::library
