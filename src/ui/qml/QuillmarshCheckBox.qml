// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// A checkbox of the workspace: a rounded box that fills with the accent and a
// check mark when on, its label beside it, and the kit's focus ring while the
// keyboard has brought focus to it.
T.CheckBox {
    id: box

    property int fontSize: 13

    padding: 4
    spacing: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding
    Accessible.name: text

    indicator: Rectangle {
        x: box.leftPadding
        y: box.topPadding + (box.availableHeight - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: 4
        color: box.checked ? QuillmarshPalette.accent : "transparent"
        border.width: 1
        border.color: box.checked ? QuillmarshPalette.accent : QuillmarshPalette.inkTertiary
        SymbolImage {
            anchors.centerIn: parent
            visible: box.checked
            systemName: "checkmark"
            size: 12
            color: QuillmarshPalette.onAccent
        }
        QuillmarshFocusRing {
            anchors.fill: parent
            cornerRadius: 4
            shown: box.visualFocus
        }
    }
    contentItem: Text {
        leftPadding: box.indicator.width + box.spacing
        text: box.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: box.fontSize
        color: QuillmarshPalette.ink
    }
}
