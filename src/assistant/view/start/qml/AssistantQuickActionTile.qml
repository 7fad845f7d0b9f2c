// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// One quick-action tile of the start screen: the symbol in a tinted glass
// circle, the title and one line of subtitle. The whole face takes clicks; it
// is at least 150 points wide.
T.AbstractButton {
    id: tile

    property string symbol
    property color tint: QuillmarshPalette.accent
    property string title
    property string subtitle

    implicitWidth: Math.max(150, face.implicitWidth)
    implicitHeight: face.implicitHeight + topPadding + bottomPadding
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: subtitle

    contentItem: Item {}

    Column {
        id: face
        anchors.horizontalCenter: parent.horizontalCenter
        y: tile.topPadding
        spacing: 10

        QuillmarshFunctionalGlassModifier {
            objectName: "tileCircle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 76
            height: 76
            cornerRadius: 38
            interactive: true
            active: tile.hovered || tile.down
            tint: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.18)

            Rectangle {
                anchors.fill: parent
                radius: 38
                color: "transparent"
                border.width: 0.8
                border.color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.22)
            }
            SymbolImage {
                anchors.centerIn: parent
                systemName: tile.symbol
                size: 31
                color: tile.tint
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: tile.title
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: tile.subtitle
            font.pixelSize: 12
            maximumLineCount: 1
            color: QuillmarshPalette.inkTertiary
        }
    }

    QuillmarshFocusRing {
        shown: tile.visualFocus
        cornerRadius: 14
    }
}
