// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/AskBarPlacement.h"

#include <algorithm>
#include <cmath>

namespace qm {

QPoint askPanelOrigin(const QRect& available, const QSize& panel)
{
    constexpr double margin = 24;
    const double height = available.height();
    // Measured from the area's bottom, as the rule is stated.
    double lowerEdge = std::min(height * 0.5 + height * 0.15, height - panel.height() - margin);
    lowerEdge = std::max(lowerEdge, margin);
    const double x = available.x() + available.width() * 0.5 - panel.width() * 0.5;
    const double top = available.y() + height - lowerEdge - panel.height();
    return {int(std::lround(x)), int(std::lround(top))};
}

} // namespace qm
