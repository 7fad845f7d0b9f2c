// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// A number written in plain decimal notation and nothing else: an optional
// sign, digits with at most one point, an optional exponent. No spaces, no
// "inf" or "nan", no hexadecimal, no digit grouping, a dot whatever the
// locale. Nothing when the text is anything else or the value overflows.
std::optional<double> plainDecimal(const QString& text);

} // namespace qm
