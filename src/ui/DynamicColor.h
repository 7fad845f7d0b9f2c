// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ColorScheme.h"

#include <QColor>

namespace qm {

// An sRGB colour given as 8-bit components and an opacity.
struct Rgba {
    int red = 0;
    int green = 0;
    int blue = 0;
    double alpha = 1.0;

    QColor toColor() const
    {
        QColor color(red, green, blue);
        color.setAlphaF(alpha);
        return color;
    }
    friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

// A colour with a dark and a light variant, resolved when it is drawn so that a
// change of appearance recolours every view without rebuilding it. A fixed
// colour has the same value in both.
struct DynamicColor {
    Rgba dark;
    Rgba light;

    static constexpr DynamicColor fixed(Rgba value) { return {value, value}; }

    Rgba variant(ColorScheme scheme) const { return scheme == ColorScheme::Dark ? dark : light; }
    QColor resolve(ColorScheme scheme) const { return variant(scheme).toColor(); }
};

} // namespace qm
