// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// A borderless button of the chat's research views: its symbol and label in
// one colour, faded while disabled, with the kit's focus ring while the
// keyboard has brought focus to it.
T.Button {
    id: control

    property color foreground: QuillmarshPalette.accent
    property real symbolSize: font.pixelSize + 2

    padding: 3
    font.pixelSize: 13
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.46
    focusPolicy: Qt.StrongFocus
    Accessible.name: text

    contentItem: Row {
        spacing: 4
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.icon.name !== ""
            systemName: control.icon.name
            size: control.symbolSize
            color: control.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.text !== "" && control.display !== T.AbstractButton.IconOnly
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.foreground
        }
    }
    background: Item {
        QuillmarshFocusRing {
            cornerRadius: 4
            gap: 1
            shown: control.visualFocus
        }
    }
}
