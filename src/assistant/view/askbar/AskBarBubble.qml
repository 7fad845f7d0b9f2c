// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// One message of the Ask card's conversation: a round avatar, the role label
// in the bubble's colour and the selectable body, on the content surface with
// a border in the same colour.
QuillmarshContentSurfaceModifier {
    id: bubble

    property color tone: QuillmarshPalette.accent
    property bool fromAssistant: true
    property string body: ""

    cornerRadius: 14
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10

    RowLayout {
        width: bubble.availableWidth
        spacing: 10
        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 26
            implicitHeight: 26
            radius: 13
            color: Qt.rgba(bubble.tone.r, bubble.tone.g, bubble.tone.b, 0.18)
            SymbolImage {
                anchors.centerIn: parent
                systemName: bubble.fromAssistant ? "sparkles" : "person.fill"
                size: 11
                color: bubble.tone
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3
            Text {
                // The product's name labels its answers as it stands.
                text: bubble.fromAssistant ? "QUILLMARSH" : qsTr("YOU")
                color: bubble.tone
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
            }
            TextEdit {
                objectName: "bubbleBody"
                Layout.fillWidth: true
                text: bubble.body
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                color: QuillmarshPalette.ink
                selectionColor: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.35)
                font.pixelSize: 14
                activeFocusOnPress: false
            }
        }
    }

    Rectangle {
        parent: bubble.background
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 0.75
        border.color: Qt.rgba(bubble.tone.r, bubble.tone.g, bubble.tone.b, 0.26)
    }
}
