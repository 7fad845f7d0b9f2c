// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Ui

// A small plain action under an answer: its symbol and title in the small
// medium type of the row's actions, with the focus ring for the keyboard.
Basic.AbstractButton {
    id: button

    property string symbol: ""
    property string help: ""

    focusPolicy: Qt.StrongFocus
    implicitWidth: face.implicitWidth + 8
    implicitHeight: Math.max(22, face.implicitHeight + 6)
    Accessible.role: Accessible.Button
    Accessible.name: text
    Basic.ToolTip.visible: hovered && help !== ""
    Basic.ToolTip.text: help
    opacity: enabled ? 1 : 0.46

    background: Item {
        QuillmarshFocusRing { shown: button.visualFocus; cornerRadius: 6 }
    }
    contentItem: Item {
        Row {
            id: face
            anchors.centerIn: parent
            spacing: 4
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                systemName: button.symbol
                size: 10
                color: button.hovered ? QuillmarshPalette.inkSecondary : QuillmarshPalette.inkTertiary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font.pixelSize: 10
                font.weight: Font.Medium
                color: button.hovered ? QuillmarshPalette.inkSecondary : QuillmarshPalette.inkTertiary
                Accessible.ignored: true
            }
        }
    }
}
