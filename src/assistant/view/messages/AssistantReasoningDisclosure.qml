// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Ui

// The model's reasoning under a capsule toggle: closed at first, and open for
// as long as the chat screen keeps the message among its open reasonings.
Column {
    id: disclosure

    required property string reasoning
    required property bool expanded
    signal toggled()

    spacing: 6

    Basic.AbstractButton {
        id: toggle
        objectName: "reasoningDisclosure"
        focusPolicy: Qt.StrongFocus
        implicitWidth: face.implicitWidth + 20
        implicitHeight: face.implicitHeight + 8
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Reasoning")
        Accessible.description: disclosure.expanded ? qsTr("Expanded") : qsTr("Collapsed")
        onClicked: disclosure.toggled()
        background: Rectangle {
            radius: height / 2
            color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.04)
            border.width: 1
            border.color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.08)
            QuillmarshFocusRing { shown: toggle.visualFocus; cornerRadius: parent.radius }
        }
        contentItem: Item {
            Row {
                id: face
                anchors.centerIn: parent
                spacing: 6
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "brain"
                    size: 9
                    color: QuillmarshPalette.inkTertiary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Reasoning")
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: QuillmarshPalette.inkTertiary
                }
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "chevron.down"
                    size: 7
                    color: QuillmarshPalette.inkTertiary
                    rotation: disclosure.expanded ? 180 : 0
                }
            }
        }
    }

    Item {
        objectName: "reasoningText"
        visible: disclosure.expanded
        width: disclosure.width
        height: visible ? reasoningText.implicitHeight : 0
        Rectangle {
            width: 2
            height: parent.height
            color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.14)
        }
        TextEdit {
            id: reasoningText
            x: 12
            width: parent.width - 12
            readOnly: true
            selectByMouse: true
            // The model's own words: never markup.
            textFormat: TextEdit.PlainText
            text: disclosure.reasoning
            wrapMode: TextEdit.Wrap
            font.pixelSize: 11
            font.italic: true
            color: QuillmarshPalette.inkTertiary
            selectionColor: QuillmarshPalette.accent
        }
    }
}
