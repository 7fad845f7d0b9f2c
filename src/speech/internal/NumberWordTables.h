// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

namespace qm {

using NumberWordTable = QHash<QString, std::int64_t>;

// The number words the normaliser knows, lower case, each table built once on
// first use (a function-local static, so concurrent first calls are safe).
struct NumberWordTables {
    // Units include the teens: zero to nineteen.
    static const NumberWordTable& englishUnits();
    static const NumberWordTable& englishTens();
    static const NumberWordTable& englishScales();

    static const NumberWordTable& russianUnits();
    static const NumberWordTable& russianTens();
    static const NumberWordTable& russianHundreds();
    static const NumberWordTable& russianScales();
};

} // namespace qm
