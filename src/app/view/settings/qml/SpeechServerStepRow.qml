// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// One numbered step of the speech-server setup panel: its marker (the number,
// or a check once done), its title and detail, and its buttons (the children).
RowLayout {
    id: step

    property int number: 1
    property bool done: false
    property string title
    property string detail
    default property alias buttons: buttonSlot.data

    spacing: 10

    Rectangle {
        Layout.alignment: Qt.AlignTop
        implicitWidth: 20
        implicitHeight: 20
        radius: 10
        color: step.done ? Qt.rgba(QuillmarshPalette.success.r, QuillmarshPalette.success.g,
                                   QuillmarshPalette.success.b, 0.18)
                         : Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.06)
        SymbolImage {
            anchors.centerIn: parent
            visible: step.done
            systemName: "checkmark"
            size: 9
            font.weight: Font.Black
            color: QuillmarshPalette.success
        }
        Text {
            anchors.centerIn: parent
            visible: !step.done
            text: step.number
            font.pixelSize: 10
            font.weight: Font.Bold
            color: QuillmarshPalette.inkSecondary
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            Layout.fillWidth: true
            text: step.title
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        Text {
            Layout.fillWidth: true
            text: step.detail
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
    }
    RowLayout {
        id: buttonSlot
        Layout.alignment: Qt.AlignTop
        spacing: 8
    }
}
