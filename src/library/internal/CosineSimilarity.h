// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <vector>

namespace qm::library {

// The dot product over the product of the two Euclidean lengths; 0 when the
// lengths of the vectors differ, the first is empty or a length is 0.
template <typename First, typename Second>
double cosineSimilarity(const std::vector<First>& first, const std::vector<Second>& second)
{
    if (first.empty() || first.size() != second.size())
        return 0;
    double dot = 0;
    double firstNorm = 0;
    double secondNorm = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const double a = first[i];
        const double b = second[i];
        dot += a * b;
        firstNorm += a * a;
        secondNorm += b * b;
    }
    const double norms = std::sqrt(firstNorm) * std::sqrt(secondNorm);
    return norms == 0 ? 0 : dot / norms;
}

} // namespace qm::library
