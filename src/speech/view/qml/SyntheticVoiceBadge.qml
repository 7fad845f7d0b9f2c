// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// A small label saying that what plays is a synthesized voice.
Rectangle {
    id: badge
    implicitWidth: label.implicitWidth + 16
    implicitHeight: 24
    radius: 12
    color: "transparent"
    border.width: 1
    border.color: QuillmarshPalette.violet

    Text {
        id: label
        anchors.centerIn: parent
        text: qsTr("Synthesized voice")
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: QuillmarshPalette.violet
    }
}
