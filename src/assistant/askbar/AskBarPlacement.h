// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace qm {

// Where the Ask panel goes on a screen's available area (screen coordinates,
// y growing downwards): centred across; its lower edge 15 % of the area's
// height above the middle, but its top at least 24 pixels below the area's
// top; and its lower edge at least 24 pixels above the area's bottom, which
// wins on an area too low for both (the top may then leave the area).
QPoint askPanelOrigin(const QRect& available, const QSize& panel);

} // namespace qm
