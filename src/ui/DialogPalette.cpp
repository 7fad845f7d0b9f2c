// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DialogPalette.h"

#include "ui/Palette.h"

namespace qm {

// Resolves the application's named colours for one scheme and assigns them role by role to a
// QPalette. The result is a snapshot, so a change of scheme needs a new call.
QPalette dialogPalette(ColorScheme scheme)
{
    const QColor ink = Palette::ink.resolve(scheme);
    const QColor surface = Palette::surface.resolve(scheme);
    const QColor field = Palette::surfaceRaised.resolve(scheme);
    // The alternate rows: the field moved a little towards the ink.
    const QColor alternate = QColor::fromRgbF(field.redF() * 0.94f + ink.redF() * 0.06f,
                                              field.greenF() * 0.94f + ink.greenF() * 0.06f,
                                              field.blueF() * 0.94f + ink.blueF() * 0.06f);
    // The constructor fills the whole palette from these two colours; roles not set below keep
    // what it derived.
    QPalette palette(ink, surface);
    palette.setColor(QPalette::Window, surface);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Base, field);
    // In the dark scheme the field (24, 32, 49) mixed with 6% of the ink (245, 240, 232) gives
    // about (37, 44, 60).
    palette.setColor(QPalette::AlternateBase, alternate);
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::Button, field);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::BrightText, ink);
    palette.setColor(QPalette::ToolTipBase, field);
    palette.setColor(QPalette::ToolTipText, ink);
    palette.setColor(QPalette::PlaceholderText, Palette::inkTertiary.resolve(scheme));
    palette.setColor(QPalette::Highlight, Palette::accent.resolve(scheme));
    palette.setColor(QPalette::HighlightedText, Palette::onAccent.resolve(scheme));
    palette.setColor(QPalette::Link, Palette::accent.resolve(scheme));
    // The calls above write every colour group, so the disabled colours must be set after them or
    // they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, Palette::inkFaint.resolve(scheme));
    return palette;
}

} // namespace qm
