// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// A symbol drawn by name from the icon font. `size` is the point size of the
// font the symbol stands in; icon-font glyphs fill their em square, so they are
// drawn a little larger to match the height of a symbol at that size.
Text {
    id: root

    property string systemName
    property real size: 13

    text: SymbolGlyphs.glyph(systemName)
    font.family: SymbolGlyphs.fontFamily
    font.pixelSize: Math.max(1, Math.round(size * 1.2))
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
