// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ColorScheme.h"

#include <QPalette>

namespace qm {

// The colours of Qt's own widget dialogs (the file dialog where the desktop
// offers none) in the kit's palette: ink on the surface, the raised surface
// for lists and fields with every other row a shade apart, the accent for the
// selected row with its label in `onAccent`, faded ink for what is disabled.
// Without it those dialogs draw in the style's default colours, whose rows
// and path field read faintly against the application's dark theme.
QPalette dialogPalette(ColorScheme scheme);

} // namespace qm
