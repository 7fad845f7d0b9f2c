// SPDX-License-Identifier: GPL-3.0-or-later
#include "IndicatorPlacement.h"

#include <algorithm>

namespace qm {

QPoint IndicatorPlacement::place(std::optional<QPoint> caretBottomLeft, QPoint mouse, QSize size,
                                 const QList<Screen>& screens, int primaryIndex)
{
    const int w = size.width();
    const int h = size.height();
    const QPoint reference = caretBottomLeft.value_or(mouse);
    const QPoint origin = caretBottomLeft ? QPoint(caretBottomLeft->x() + 6, caretBottomLeft->y() - h / 2)
                                          : QPoint(mouse.x() - w / 2, mouse.y() - h / 2);
    if (screens.isEmpty())
        return origin;
    const Screen* screen = nullptr;
    for (const Screen& candidate : screens)
        if (candidate.geometry.contains(reference)) {
            screen = &candidate;
            break;
        }
    if (!screen)
        screen = &screens.at(std::clamp<qsizetype>(primaryIndex, 0, screens.size() - 1));
    const QRect inset = screen->available.adjusted(4, 4, -4, -4);
    // QRect's right and bottom are the last pixels inside: the far edges are one more.
    const int maxX = inset.x() + inset.width();
    const int maxY = inset.y() + inset.height();
    // Where the area is smaller than the window, the near edge wins.
    const int x = std::min(std::max(origin.x(), inset.x()), std::max(inset.x(), maxX - w));
    const int y = std::min(std::max(origin.y(), inset.y()), std::max(inset.y(), maxY - h));
    return {x, y};
}

QPoint IndicatorPlacement::topRight(QSize size, const QRect& primaryAvailable)
{
    return {primaryAvailable.x() + primaryAvailable.width() - size.width() - 16, primaryAvailable.y() + 16};
}

} // namespace qm
