// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DynamicColor.h"

#include <QColor>

#include <gmock/gmock.h>

#include <cmath>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor& color, std::ostream* out)
{
    *out << "rgba(" << color.redF() * 255 << ", " << color.greenF() * 255 << ", " << color.blueF() * 255 << ", "
         << color.alphaF() << ")";
}
QT_END_NAMESPACE

namespace qm::test {

// Matches a colour whose components are each within about one 8-bit step
// (opacity within 0.005) of the expected one.
MATCHER_P(IsColor, expected, "")
{
    const QColor want(expected);
    auto near = [](double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; };
    const QColor got(arg);
    return near(got.redF(), want.redF(), 1.01 / 255) && near(got.greenF(), want.greenF(), 1.01 / 255)
        && near(got.blueF(), want.blueF(), 1.01 / 255) && near(got.alphaF(), want.alphaF(), 0.005);
}

inline QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

inline QColor rgb(const Rgba& value)
{
    return value.toColor();
}

} // namespace qm::test
