// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The Quillmarsh lockup, 190 × 48: the mark and the name.
Item {
    id: lockup

    width: 190
    height: 48
    Accessible.role: Accessible.Graphic
    Accessible.name: "Quillmarsh"

    Rectangle {
        id: mark
        width: 40
        height: 40
        radius: 11
        anchors.verticalCenter: parent.verticalCenter
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.lighter(QuillmarshPalette.gold, 1.15) }
            GradientStop { position: 1.0; color: Qt.darker(QuillmarshPalette.gold, 1.25) }
        }
        SymbolImage {
            anchors.centerIn: parent
            systemName: "waveform"
            size: 22
            color: QuillmarshPalette.midnight
        }
    }

    Text {
        anchors.left: mark.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "Quillmarsh"
        font.pixelSize: 26
        font.weight: Font.DemiBold
        color: QuillmarshPalette.ink
        Accessible.ignored: true
    }
}
