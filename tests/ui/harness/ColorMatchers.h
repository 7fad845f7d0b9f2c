// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DynamicColor.h"

#include <QColor>

#include <gmock/gmock.h>

#include <algorithm>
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

// The contrast ratio of two opaque colours, from their relative luminance
// (4.5 is what body text needs, 3 a control's outline).
inline double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace qm::test
