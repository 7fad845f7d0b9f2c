// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace qm {

// Where the indicator goes (top-left coordinates): 6 px right of the caret
// with its vertical centre on the caret's bottom edge, or centred on the
// mouse pointer when no caret is known; then kept 4 px inside the available
// area of the screen that holds that point (else the primary screen).
struct IndicatorPlacement {
    struct Screen {
        QRect geometry;
        QRect available;
    };

    static QPoint place(std::optional<QPoint> caretBottomLeft, QPoint mouse, QSize size, const QList<Screen>& screens,
                        int primaryIndex = 0);

    // The floating recorder's corner: 16 px inside the primary screen's
    // available area, at its top right.
    static QPoint topRight(QSize size, const QRect& primaryAvailable);
};

} // namespace qm
