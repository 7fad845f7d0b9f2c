// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Ui

// The tooltip of the kit: a short help text on a raised surface with a hairline
// border, in the palette of the current theme. `UiModule::prepareEngine` makes
// it the one tooltip every attached `ToolTip.text` of the views shows.
Basic.ToolTip {
    id: tip

    width: Math.min(implicitWidth, 320)
    topPadding: 6
    bottomPadding: 6
    leftPadding: 10
    rightPadding: 10

    contentItem: Text {
        objectName: "kitToolTipText"
        text: tip.text
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: QuillmarshPalette.ink
    }
    background: Rectangle {
        objectName: "kitToolTipSurface"
        radius: 8
        color: QuillmarshPalette.surfaceHigh
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }
}
